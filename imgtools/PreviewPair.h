#pragma once

#include "extlib/imgbridge/Binding.h"

#include <QImage>
#include <QString>
#include <optional>

// The side-by-side view of a picture and its result that the rotation and contrast windows
// show while a folder run goes on and when they page through it afterwards.
namespace imgtools {

struct PreviewPair {
    QImage picture; // width wide
    QImage result;  // scaled by the same factor as the picture
};

// Both files converted to BMP (type: the picture's ImageFormat code) in a private working
// folder; the picture resized to width wide and the result by the same factor, so a result
// wider or taller than its picture shows so. A side that would come out 0 pixels gets 1. Empty
// when a conversion fails or a file holds no picture.
std::optional<PreviewPair> MakePreviewPair(const imgbridge::Binding& bridge, const QString& picture,
                                           const QString& result, int type, int width = 210);

// The size a preview of pictureWidth x pictureHeight gets when a picture of sourceWidth is made
// width wide: each side * width / sourceWidth, truncated, at least 1.
QSize PreviewSize(int pictureWidth, int pictureHeight, int sourceWidth, int width);

} // namespace imgtools
