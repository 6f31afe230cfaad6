/*
 * Shows a picture in a fixed-width label. LoadFromFile decodes a file by its extension and hands
 * the image to SetPicture, which keeps at most 2048 pixels a side. Fit then sets the label's
 * height from that kept picture. Draw runs again on every resize and shrinks a copy to the label's
 * current size. ImageSlot places a white panel over the control.
 */
#include "imgtools/PictureBox.h"

#include "imgprc/FileName.h"
#include "platform/jpeg/JpegImage.h"
#include "platform/picture/PictureReader.h"
#include "platform/text/Exception.h"

#include <QPixmap>
#include <algorithm>

namespace imgtools {
namespace {

// The longest side a control keeps of its picture: the controls are a few hundred pixels wide,
// and a photo of tens of megapixels is not kept whole to be shown that small.
constexpr int kLongestKept = 2048;

} // namespace

int FittedHeight(int width, int maxHeight, int pictureWidth, int pictureHeight) {
    // Example: width 300 for a 1200 x 800 picture gives 800 * 0.25 = 200, which is then kept
    // within 1..maxHeight.
    const double height = pictureHeight * (static_cast<double>(width) / pictureWidth);
    return std::clamp(static_cast<int>(height), 1, maxHeight);
}

QWidget* ImageSlot(QWidget* parent, int width, int maxHeight, PictureBox*& image, QFrame*& panel) {
    auto* slot = new QWidget(parent);
    slot->setFixedSize(width, maxHeight);
    image = new PictureBox(width, maxHeight, slot);
    // The panel is created after the image, so as a later sibling it is drawn above it.
    panel = new QFrame(slot);
    panel->setGeometry(0, 0, width, maxHeight);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(Qt::white));
    return slot;
}

PictureBox::PictureBox(int width, int maxHeight, QWidget* parent) : QLabel(parent), maxHeight_(maxHeight) {
    setFixedSize(width, maxHeight);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool PictureBox::LoadFromFile(const QString& path) {
    const QString ext = imgprc::ExtractExt(imgprc::ExtractName(path)).toUpper();
    QImage loaded;
    try {
        // Any other extension leaves loaded null, so the call returns false; a zz::Exception from
        // a decoder is caught and gives the same result.
        if (ext == QLatin1String("BMP")) {
            loaded = zz::picture::ReadPicture(path, "BMP");
        } else if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG")) {
            zz::jpeg::TJPEGImage jpeg;
            jpeg.LoadFromFile(path);
            loaded = jpeg.Bitmap();
        }
    } catch (const zz::Exception&) {
    }
    if (loaded.isNull())
        return false;
    SetPicture(loaded);
    return true;
}

void PictureBox::SetPicture(const QImage& picture) {
    if (picture.width() <= kLongestKept && picture.height() <= kLongestKept) {
        picture_ = picture;
    } else {
        // Example: 6000 x 4000 is kept as about 2048 x 1365; expandedTo stops a very thin picture
        // from getting a zero side.
        const QSize kept =
            picture.size().scaled(kLongestKept, kLongestKept, Qt::KeepAspectRatio).expandedTo({1, 1});
        picture_ = picture.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    Draw();
}

void PictureBox::Fit() {
    // The width check keeps FittedHeight from dividing by zero.
    if (picture_.isNull() || picture_.width() == 0)
        return;
    setFixedHeight(FittedHeight(width(), maxHeight_, picture_.width(), picture_.height()));
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Draw();
}

void PictureBox::Draw() {
    if (picture_.isNull())
        return;
    QImage shown = picture_;
    // Pictures are only scaled down; a smaller one is drawn at its own size in the top left
    // corner.
    if (shown.width() > width() || shown.height() > height())
        shown = shown.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(shown));
}

} // namespace imgtools
