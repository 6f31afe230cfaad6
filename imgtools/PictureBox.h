#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>

// An image control of the image tool windows: a fixed width, a height fitted to its picture,
// and the picture drawn proportionally inside (shrunk to fit, never enlarged).
namespace imgtools {

class PictureBox : public QLabel {
public:
    PictureBox(int width, int maxHeight, QWidget* parent = nullptr);

    // Loads a BMP or JPEG file, chosen by its extension as the platform's picture did. False,
    // keeping the picture shown, when the file cannot be read as that type.
    bool LoadFromFile(const QString& path);
    void SetPicture(const QImage& picture);

    // Height = picture height * (width / picture width), truncated, at most maxHeight (and at
    // least 1); nothing without a picture.
    void Fit();

    // The picture at its own size, as loaded; one longer than 2048 pixels on a side is kept
    // scaled down to that, its proportions kept.
    const QImage& Picture() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Draw();

    QImage picture_;
    int maxHeight_;
};

// An image control of width x maxHeight in a slot of that size, under the blank white panel
// that covers it until the window hides the panel.
QWidget* ImageSlot(QWidget* parent, int width, int maxHeight, PictureBox*& image, QFrame*& panel);

// The height Fit gives a control of width for a picture of pictureWidth x pictureHeight.
int FittedHeight(int width, int maxHeight, int pictureWidth, int pictureHeight);

} // namespace imgtools
