/*
 * Lists a folder's pictures, decides up front what a run does with each file, then converts or
 * copies them one by one. ConvertThread calls PlanDestinations once on the whole job and hands
 * each file to ConvertOne through imgtools::ForEachPicture. ConvertOne looks up the file's plan as
 * plans[done - 1], so done must be the file's 1-based position in job.Files. Convert turns a plan
 * into an error text: empty when the file was written or left alone, otherwise the reason.
 * ConvertOne runs Convert inside imgtools::CatchFileFailure.
 */
#include "tools/picconvert/Conversion.h"

#include "extlib/imgbridge/Binding.h"
#include "imgtools/RunFolders.h"
#include "imgtools/WorkingCopy.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/fs/RunTargets.h"
#include "platform/picture/PictureLimits.h"

#include <QSet>

namespace picconvert {

// FormatCH indexes into this order: its target list takes item 1 as JPG and item 3 as TIF.
const QStringList kTypeNames = {"BMP", "JPG", "PNG", "TIF", "TGA", "PCX", "RAS"};

const QString kCannotConvert = QStringLiteral("无法转换");
const QString kCannotCopy = QStringLiteral("无法复制");

imgprc::ImageFormat FormatCodeOf(const QString& text) {
    // The library's own table but for GIF, which this tool neither reads nor writes.
    const imgprc::ImageFormat code = imgprc::ExtToImageFormat(text);
    // GIF maps to FormatNoMatch, so a .gif is never listed under "all types" and never equals a
    // target code.
    return code == imgprc::FormatGif ? imgprc::FormatNoMatch : code;
}

QStringList ListSources(const QString& folder, imgprc::ImageFormat sourceFormat, QStringList* leftOut) {
    const auto taken = [sourceFormat](const QString& name) {
        const imgprc::ImageFormat type = FormatCodeOf(imgprc::ExtractExt(name));
        // FormatUnknown is the "all types" choice: it takes any of the seven types and skips names
        // whose extension maps to Unknown or NoMatch. Any other code must match exactly.
        return sourceFormat == imgprc::FormatUnknown
                   ? type != imgprc::FormatUnknown && type != imgprc::FormatNoMatch
                   : type == sourceFormat;
    };
    return zz::fs::ListFilesWhere(folder, taken, leftOut);
}

QString DestinationOf(const ConvertJob& job, const QString& name) {
    // ExportFolder ends in "/", so the result is a path: "IMG_1.bmp" with TargetExt "PNG" gives
    // ExportFolder + "IMG_1.PNG".
    return job.ExportFolder + imgprc::ChangeExt(name, u'.' + job.TargetExt);
}

namespace {

// Only JPG and TIF targets take an option; every other target gets 0.
int32_t OptionOf(const ConvertJob& job) {
    if (job.TargetFormat == imgprc::FormatJpg)
        return job.Quality;
    if (job.TargetFormat == imgprc::FormatTif)
        return job.TiffCompression;
    return 0;
}

QString Convert(const ConvertJob& job, const QString& name, Plan plan) {
    const QString destination = DestinationOf(job, name);
    // Itself and Present give an empty error, which counts the file as done.
    if (plan == Plan::Itself || plan == Plan::Present)
        return {};
    if (plan == Plan::Taken)
        return imgtools::TargetTaken(imgprc::ExtractName(destination));
    const QString source = job.SourceFolder + name;
    const imgprc::ImageFormat type = FormatCodeOf(imgprc::ExtractExt(name));
    // A source already of the target type is copied byte for byte, up to kMaxFileBytes, so Quality
    // and TiffCompression do not apply to it.
    if (type == job.TargetFormat)
        return zz::fs::CopyToNewFile(source, destination, zz::picture::kMaxFileBytes) ? QString()
                                                                                      : kCannotCopy;
    const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg});
    return bridge.ImgToImg(source, destination, type, job.TargetFormat, OptionOf(job)) ? QString()
                                                                                       : kCannotConvert;
}

} // namespace

QList<Plan> PlanDestinations(const ConvertJob& job) {
    zz::fs::RunTargets targets;
    // The sources are registered first, so Claim refuses a destination that names another source
    // of the run.
    targets.AddSources(job.SourceFolder, job.Files);
    // The export folder listed once, not once a file: folders hold thousands of photos.
    const QStringList present = zz::fs::ListFiles(job.ExportFolder);
    // When the export folder is the source folder, every file already in it counts as a source,
    // the ones the type filter skipped included.
    if (zz::fs::IsSameFolder(job.SourceFolder, job.ExportFolder))
        targets.AddSources(job.ExportFolder, present);
    QSet<QString> presentNames;
    // Names are case-folded, so the Present check ignores letter case, as RunTargets does.
    for (const QString& name : present)
        presentNames.insert(name.toCaseFolded());
    QList<Plan> plans;
    plans.reserve(job.Files.size());
    for (const QString& name : job.Files) {
        const QString destination = DestinationOf(job, name);
        const bool sameType = FormatCodeOf(imgprc::ExtractExt(name)) == job.TargetFormat;
        // The order of these checks decides the plan. A destination that is its own source gives
        // Itself before Claim can call it Taken. The first file to claim a destination wins: for
        // a.bmp then A.png converted to JPG, a.bmp gets Write and A.png gets Taken. Only a file of
        // the target type can be Present; a file of another type gets Write even when its
        // destination name already exists.
        if (targets.IsSameFile(destination, job.SourceFolder + name))
            plans << Plan::Itself;
        else if (!targets.Claim(destination))
            plans << Plan::Taken;
        else if (sameType && presentNames.contains(imgprc::ExtractName(destination).toCaseFolded()))
            plans << Plan::Present;
        else
            plans << Plan::Write;
    }
    return plans;
}

ConvertReport ConvertOne(const ConvertJob& job, const QString& name, int32_t done, Plan plan) {
    ConvertReport report{name, done, {}};
    report.Error = imgtools::CatchFileFailure([&] { return Convert(job, name, plan); });
    return report;
}

void ConvertThread(ConvertJob job, const imgtools::Reporter<ConvertReport>& report,
                   const imgtools::StopFlag& stop) {
    // All plans are fixed before any file is worked on.
    const QList<Plan> plans = PlanDestinations(job);
    imgtools::ForEachPicture(
        job.Files, stop, report,
        [&](const QString& name, int32_t done) { return ConvertOne(job, name, done, plans[done - 1]); },
        imgtools::PictureLanes(), imgtools::WeighPictures(job.SourceFolder, kHeldBytesPerPixel));
}

} // namespace picconvert
