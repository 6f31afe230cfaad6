#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// The composition library's current sheet.
namespace compose {

class Sheet {
public:
    // False when the size is not positive or too large to hold.
    bool Create(int width, int height);
    void Drop() { image_ = QImage(); }
    bool Exists() const { return !image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    bool Paste(const QString& file, const QRect& target);
    bool Write(const QString& text, const QRect& box);
    // y measured upward from the bottom edge.
    bool Line(int x1, int y1, int x2, int y2, unsigned colour);
    bool Save(const QString& path, int format, int quality) const;
    // Dots per inch, 1 to 100000.
    bool SetResolution(int dotsPerInch);
    bool Resample(int width, int height);
    bool Load(const QString& file);

private:
    QImage image_;
};

// Makes the CJK caption font known to the application (once); false without an application.
bool PrepareFont();

} // namespace compose
