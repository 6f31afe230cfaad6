#pragma once

#include "bench/support/Measure.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// What the benches of the picture tools share: Qt's GUI module without a display, the photos
// they work on and the peer programs they are measured against.
namespace bench {

// Qt's GUI module on the offscreen platform, with the program folder the build's, where the
// tools' picture libraries lie, and the allocator rules the programs start with.
std::unique_ptr<QGuiApplication> StartGui(int& argc, char** argv);

// count pictures draw(0), draw(1) ... saved by Qt in format at quality 90 as p000.<ext>,
// p001.<ext> ... in a private folder that goes with the object.
class PhotoFolder {
public:
    PhotoFolder(int count, const std::function<QImage(int)>& draw, const char* format, const QString& ext);

    // The folder, ending in "/".
    QString Path() const { return dir_.path() + "/"; }
    // The pictures' names and full paths, in order.
    const QStringList& Names() const { return names_; }
    QStringList Paths() const;

private:
    QTemporaryDir dir_;
    QStringList names_;
};

// A picture of size with a smooth background from its top-left to its bottom-right corner: from
// a light colour (hue i) to a dark one (hue 7 i), each of the saturation and value given. The
// start of each photo the benches draw.
QImage Background(QSize size, int i, int lightSaturation, int lightValue, int darkSaturation, int darkValue);

// A photo-like picture of 600 x 800, a little different for each i: a smooth background, a face
// and shoulders, some texture.
QImage Portrait(int i);

// A picture of 320 x 400 with random texture from seed, about 25 to 30 KB as a JPEG of quality 80.
QImage TexturedPicture(int seed);

// A peer program (an absolute path) run to its end with arguments (file names in the file
// system's encoding).
ProgramRun RunProgram(const QString& program, const QStringList& arguments);

// The peak run of a folder worker's bench: work(folder) once (folder as a command line gives it,
// made absolute and ending in "/"), its milliseconds and peak memory printed beside the lanes it
// had. The program's exit status: 1 when work failed (gave -1).
int PrintFolderPeak(const char* worker, const char* folder, int lanes,
                    const std::function<double(const QString&)>& work);

} // namespace bench
