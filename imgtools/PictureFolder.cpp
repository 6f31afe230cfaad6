/*
 * Tracks which picture of a source folder is current and finds its neighbours. Pictures are names
 * with a JPG or BMP extension in any case, listed by zz::fs::ListFilesWhere. Count stores the
 * first and last names of a listing. The step functions list the folder again on each call, so
 * they follow files added or removed since. ProgressPosition maps a picture's number onto a
 * progress bar.
 */
#include "imgtools/PictureFolder.h"

#include "imgprc/FileName.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace imgtools {

const QString kPictureFilter = QStringLiteral(
    "All files(*.bmp *.jpg *.png *.tga *.pcx *.ras);;BMP(*.bmp);;JPG(*.jpg);;PNG(*.png);;TGA(*.tga);;"
    "PCX(*.pcx);;RAS(*.ras)");

bool IsPictureName(const QString& name) {
    const QString ext = imgprc::ExtractExt(name).toUpper();
    return ext == QLatin1String("JPG") || ext == QLatin1String("BMP");
}

QStringList ListPictures(const QString& folder, QStringList* leftOut) {
    return zz::fs::ListFilesWhere(folder, IsPictureName, leftOut);
}

void ImageFolder::Open(const QString& path) {
    CurrentFile = path;
    // SourceFolder keeps the trailing "/"; a path with no "/" gives an empty folder.
    SourceFolder = path.left(path.lastIndexOf(u'/') + 1);
}

bool ImageFolder::TakeShown(const QString& editText, bool singleMode) {
    const QString shown = zz::text::Trim(editText);
    // Blank text changes nothing.
    if (shown.isEmpty())
        return false;
    // In folder mode CurrentFile is left as it was, so the result reports whether an earlier
    // picture is still open.
    if (!singleMode)
        SourceFolder = zz::text::FolderOfText(shown);
    else if (shown != CurrentFile)
        Open(shown);
    return !CurrentFile.isEmpty();
}

void ImageFolder::Count(const QStringList& pictures) {
    TotalFiles = static_cast<int32_t>(pictures.size());
    FirstImage = pictures.isEmpty() ? QString() : SourceFolder + pictures.first();
    LastImage = pictures.isEmpty() ? QString() : SourceFolder + pictures.last();
}

QString FindPrevImage(const ImageFolder& folder) {
    const QString name = imgprc::ExtractName(folder.CurrentFile);
    const QStringList pictures = ListPictures(folder.SourceFolder);
    const qsizetype at = pictures.indexOf(name);
    // Example: with the listing a, b, c and b current, the result is a. If the current name is
    // missing from the listing, the result is the last picture; at the first picture, or with an
    // empty listing, the current name is returned.
    if (at > 0)
        return folder.SourceFolder + pictures[at - 1];
    if (at < 0 && !pictures.isEmpty())
        return folder.SourceFolder + pictures.last();
    return folder.SourceFolder + name;
}

QString FindNextImage(const ImageFolder& folder) {
    if (folder.CurrentFile == folder.LastImage)
        return folder.CurrentFile;
    const QString name = imgprc::ExtractName(folder.CurrentFile);
    const QStringList pictures = ListPictures(folder.SourceFolder);
    const qsizetype at = pictures.indexOf(name);
    if (at < 0)
        return folder.CurrentFile;
    // The min only matters when the listing has changed; at its end the current picture is
    // returned again.
    return folder.SourceFolder + pictures[std::min(at + 1, pictures.size() - 1)];
}

int ProgressPosition(int32_t index, int32_t total, int minimum, int maximum) {
    // An empty run shows as complete.
    if (total <= 0)
        return maximum;
    // Example: index 3 of 10 on a 0..100 bar gives 30. The 64-bit product avoids overflow, and an
    // index past total counts as total.
    return static_cast<int>(int64_t{std::min(index, total)} * (maximum - minimum) / total);
}

} // namespace imgtools
