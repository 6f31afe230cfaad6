#include "tools/picconvert/Conversion.h"

#include "extlib/imgbridge/Binding.h"
#include "platform/fs/Files.h"
#include "platform/picture/PictureLimits.h"
#include "platform/text/Exception.h"

namespace picconvert {

const QStringList kTypeNames = {"BMP", "JPG", "PNG", "TIF", "TGA", "PCX", "RAS"};

const QString kCannotConvert = QStringLiteral("无法转换");
const QString kCannotCopy = QStringLiteral("无法复制");

imgprc::ImageFormat FormatCodeOf(const QString& text) {
    // The library's own table but for GIF, which this tool neither reads nor writes.
    const imgprc::ImageFormat code = imgprc::ExtToImageFormat(text);
    return code == imgprc::FormatGif ? imgprc::FormatNoMatch : code;
}

QStringList ListSources(const QString& folder, imgprc::ImageFormat sourceFormat) {
    QStringList sources;
    for (const QString& name : zz::fs::ListFiles(folder)) {
        const imgprc::ImageFormat type = FormatCodeOf(imgprc::ExtractExt(name));
        const bool taken = sourceFormat == imgprc::FormatUnknown
                               ? type != imgprc::FormatUnknown && type != imgprc::FormatNoMatch
                               : type == sourceFormat;
        if (taken)
            sources << name;
    }
    return sources;
}

QString DestinationOf(const ConvertJob& job, const QString& name) {
    return job.ExportFolder + imgprc::ChangeExt(name, u'.' + job.TargetExt);
}

namespace {

int32_t OptionOf(const ConvertJob& job) {
    if (job.TargetFormat == imgprc::FormatJpg)
        return job.Quality;
    if (job.TargetFormat == imgprc::FormatTif)
        return job.TiffCompression;
    return 0;
}

QString Convert(const ConvertJob& job, const QString& name) {
    const QString source = job.SourceFolder + name;
    const QString destination = DestinationOf(job, name);
    if (destination.compare(source, Qt::CaseInsensitive) == 0)
        return {};
    const imgprc::ImageFormat type = FormatCodeOf(imgprc::ExtractExt(name));
    if (type == job.TargetFormat) {
        if (!zz::fs::FindNoCase(job.ExportFolder, imgprc::ExtractName(destination)).isEmpty())
            return {};
        return zz::fs::CopyToNewFile(source, destination, zz::picture::kMaxFileBytes) ? QString()
                                                                                      : kCannotCopy;
    }
    const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg});
    return bridge.ImgToImg(source, destination, type, job.TargetFormat, OptionOf(job)) ? QString()
                                                                                       : kCannotConvert;
}

} // namespace

ConvertReport ConvertOne(const ConvertJob& job, const QString& name, int32_t done) {
    ConvertReport report{name, done, {}};
    try {
        report.Error = Convert(job, name);
    } catch (const zz::Exception& e) {
        report.Error = e.message();
    }
    return report;
}

void ConvertThread(ConvertJob job, const imgtools::Reporter<ConvertReport>& report,
                   const imgtools::StopFlag& stop) {
    imgtools::ForEachPicture(job.Files, stop, report,
                             [&](const QString& name, int32_t done) { return ConvertOne(job, name, done); });
}

} // namespace picconvert
