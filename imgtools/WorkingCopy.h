#pragma once

#include "extlib/imgbridge/Binding.h"
#include "imgprc/BitMap.h"

#include <QString>
#include <functional>
#include <string>

// The working copies of the image tools' pixel work, all in a private working folder of the
// operation (workDir), never beside the user's pictures: a picture read as a 24-bit bitmap, its
// shrunken copy for a preview, and a result passed through Mix2 before it is shown or written.
namespace imgtools {

// The work on one picture of a folder run, with the conversion library and a working folder:
// "" or why the picture failed.
using PictureWork = std::function<QString(const imgbridge::Binding& bridge, const QString& workDir)>;

// What work on one file of a run returns ("" or why the file failed), or why it raised a standard
// exception: a zz::Exception's message, "内存不足" for memory that ran short, any other's own
// text. One file's failure never ends a run.
QString CatchFileFailure(const std::function<QString()>& work);

// Does work with the conversion library's ImgToImg and Mix2 and a private working folder: what
// work returns, or why it or the library failed (CatchFileFailure), so a folder run goes on with
// the next picture.
QString WorkOnPicture(const PictureWork& work);

// A path as imgprc's file functions take it: in the file system's own encoding.
std::string NativePath(const QString& path);

// The picture as a 24-bit bitmap. A 24-bit BMP is read in place; any other picture (another
// type, or a BMP of another depth) is first converted to a BMP in workDir by ImgToImg (type: the
// picture's ImageFormat code). False, with bitmap empty, when the picture cannot be read.
bool LoadWorkingCopy(const imgbridge::Binding& bridge, const QString& picture, int type,
                     const QString& workDir, imgprc::C24BitMap& bitmap);

// source resized to width wide, its height in proportion (PreviewSize), into preview: the
// small working copy a window shows. False, with preview empty, when source is empty.
bool ShrinkToWidth(const imgprc::C24BitMap& source, imgprc::C24BitMap& preview, int width);

// The pass through Mix2 that the tools give a result, in workDir: for a JPEG result the bitmap
// is encoded at jpegQuality and rewritten by Mix2; for a BMP result it is encoded as a
// quality-100 JPEG, rewritten by Mix2 and turned back into a BMP. The passed file (a .jpg or a
// .bmp in workDir), or "" when a step failed.
QString PassThroughMix2(const imgbridge::Binding& bridge, const imgprc::C24BitMap& bitmap, bool jpeg,
                        int jpegQuality, const QString& workDir);

} // namespace imgtools
