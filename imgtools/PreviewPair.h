#pragma once

#include "extlib/imgbridge/Binding.h"
#include "imgtools/PictureBox.h"

#include <QImage>
#include <QString>
#include <initializer_list>
#include <optional>

// What the rotation and contrast windows show: an opened picture, and the side-by-side view of a
// picture and its result while a folder run goes on and when they page through it afterwards.
namespace imgtools {

// Loads picture (type: its ImageFormat code) into each of boxes: a BMP as it is, any other type
// through a BMP converted in a private working folder. False when it cannot be read; raises
// zz::Exception when the conversion library cannot be had for a picture that needs it.
bool ShowPicture(const QString& picture, int type, std::initializer_list<PictureBox*> boxes);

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

// Shows the preview pair of picture and result (MakePreviewPair, 210 wide) in left and right,
// each fitted to its picture. False, changing nothing, when the pair cannot be made: only a
// preview, so the run itself names what failed.
bool ShowPreviewPair(PictureBox& left, PictureBox& right, const QString& picture, const QString& result,
                     int type);

// The size a preview of pictureWidth x pictureHeight gets when a picture of sourceWidth is made
// width wide: each side * width / sourceWidth, truncated, at least 1.
QSize PreviewSize(int pictureWidth, int pictureHeight, int sourceWidth, int width);

} // namespace imgtools
