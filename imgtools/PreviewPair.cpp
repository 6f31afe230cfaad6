/*
 * Builds what the tool windows show of a picture and its result. ShowPicture loads one file into
 * picture boxes, converting any type other than BMP to a BMP first. MakePreviewPair converts a
 * picture and its result to BMPs in one working folder and shrinks both by the factor that brings
 * the picture to the given width. The picture goes first because its width sets scaleWidth, which
 * the result then reuses. ShowPreviewPair wraps MakePreviewPair and catches standard exceptions,
 * so a failed preview leaves both boxes as they were.
 */
#include "imgtools/PreviewPair.h"

#include "imgprc/BinFile.h"
#include "imgprc/FileName.h"
#include "imgprc/Resample.h"
#include "imgtools/WorkingCopy.h"
#include "platform/fs/Files.h"
#include "platform/text/Exception.h"

#include <QTemporaryDir>
#include <algorithm>

namespace imgtools {
namespace {

// Converts file to BMP at bmp and resizes it there; the picture's own width is the scale.
std::optional<QImage> Preview(const imgbridge::Binding& bridge, const QString& file, const QString& bmp,
                              int type, int& scaleWidth, int width) {
    int32_t w = 0, h = 0;
    if (!bridge.ImgToImg(file, bmp, type, imgprc::FormatBmp, 0) || !imgprc::GetBmpSize(NativePath(bmp), w, h))
        return std::nullopt;
    // A scaleWidth of 0 means no picture has set the scale yet: the first call fixes it to its own
    // width, and a later call keeps it, so both previews shrink by one factor.
    if (scaleWidth == 0)
        scaleWidth = w;
    const QSize size = PreviewSize(w, h, scaleWidth, width);
    QImage preview;
    // The resize writes over its own input, so the BMP that is loaded next already has the preview
    // size.
    if (!imgprc::ResizeBmpFile(NativePath(bmp), NativePath(bmp), size.width(), size.height()) ||
        !preview.load(bmp, "BMP"))
        return std::nullopt;
    return preview;
}

} // namespace

QSize PreviewSize(int pictureWidth, int pictureHeight, int sourceWidth, int width) {
    const auto side = [&](int length) {
        // The 64-bit product keeps width * length from overflowing int on large pictures. Example:
        // width 210 and sourceWidth 4200 make a 4200 x 3000 picture 210 x 150; a 10-pixel side
        // gives 0, which is raised to 1.
        return std::max(1, static_cast<int>(int64_t{width} * length / sourceWidth));
    };
    return {side(pictureWidth), side(pictureHeight)};
}

std::optional<PreviewPair> MakePreviewPair(const imgbridge::Binding& bridge, const QString& picture,
                                           const QString& result, int type, int width) {
    // Both BMPs live in this folder only while work is in scope; the previews are loaded into
    // QImages before it goes.
    const auto work = zz::fs::MakeWorkDir();
    if (!work)
        return std::nullopt;
    int scaleWidth = 0;
    auto left =
        Preview(bridge, picture, work->filePath(QStringLiteral("picture.bmp")), type, scaleWidth, width);
    if (!left)
        return std::nullopt;
    auto right =
        Preview(bridge, result, work->filePath(QStringLiteral("result.bmp")), type, scaleWidth, width);
    if (!right)
        return std::nullopt;
    return PreviewPair{std::move(*left), std::move(*right)};
}

bool ShowPicture(const QString& picture, int type, std::initializer_list<PictureBox*> boxes) {
    QString shown = picture;
    std::unique_ptr<QTemporaryDir> work;
    // A BMP is shown straight from its own file, so it needs neither a working folder nor the
    // conversion library.
    if (type != imgprc::FormatBmp) {
        work = zz::fs::MakeWorkDir();
        if (!work)
            return false;
        shown = work->filePath(QStringLiteral("picture.bmp"));
        const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg});
        if (!bridge.ImgToImg(picture, shown, type, imgprc::FormatBmp, 0))
            return false;
    }
    // The loop stops at the first box that fails, and any boxes before it keep the picture they
    // loaded.
    for (PictureBox* box : boxes)
        if (!box->LoadFromFile(shown))
            return false;
    return true;
}

bool ShowPreviewPair(PictureBox& left, PictureBox& right, const QString& picture, const QString& result,
                     int type) {
    std::optional<PreviewPair> pair;
    try {
        // The width is left at its default of 210, the width of the picture's slot in the pane.
        pair = MakePreviewPair(imgbridge::Binding({imgbridge::Entry::ImgToImg}), picture, result, type);
    } catch (const std::exception&) {
        // Only a preview (the library missing, memory short): the run itself names what failed.
    }
    if (!pair)
        return false;
    left.SetPicture(pair->picture);
    left.Fit();
    right.SetPicture(pair->result);
    right.Fit();
    return true;
}

} // namespace imgtools
