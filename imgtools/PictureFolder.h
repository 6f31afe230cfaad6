#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// Which files of a folder the rotation and contrast tools take, and how their windows step
// through them after a run. One listing serves the count before a run, the worker and the
// paging, so the three always agree.
namespace imgtools {

// The file dialog filter of the rotation and contrast windows.
extern const QString kPictureFilter;

// A name the tools take: its extension (ExtractExt: the whole name when it has no dot),
// upper-cased, is "JPG" or "BMP".
bool IsPictureName(const QString& name);

// The names of the pictures of folder: regular files only (a folder named x.jpg is not one),
// sorted by name ignoring case. Empty when the folder cannot be listed. Pictures whose names are
// not UTF-8 are left out and, when leftOut is given, named there (zz::fs::ListFiles).
QStringList ListPictures(const QString& folder, QStringList* leftOut = nullptr);

// What a tool window knows of the folder it runs on and pages through.
struct ImageFolder {
    QString SourceFolder; // ends in "/"
    QString CurrentFile;  // full path of the current picture (an output path during a run)
    QString FirstImage;   // SourceFolder + the first and the last picture counted at the start
    QString LastImage;
    int32_t TotalFiles = 0;

    // The picture at path becomes the current file and its folder the source folder.
    void Open(const QString& path);

    // For a handler that works on the current picture ("预览", the angle buttons, a run in single
    // mode), when it starts: in single mode the source edit (editText) holds the picture, and
    // another picture shown there becomes the current file; a blank edit leaves the open picture
    // current. In folder mode the edit holds the folder and is not read. False when no picture
    // was ever opened.
    bool TakePicture(const QString& editText, bool singleMode);

    // For a run ("旋转", "确定"), when it starts: in single mode as TakePicture; in folder mode the
    // folder the edit shows (trimmed, with its closing "/") becomes the source folder, and there
    // is none when the edit is blank. False when there is nothing to work on, or no picture was
    // ever opened.
    bool TakeShown(const QString& editText, bool singleMode);

    // Counts pictures (ListPictures of SourceFolder) for a run.
    void Count(const QStringList& pictures);
};

// The picture listed just before the current file's name (names compared exactly, case
// included): the current one itself when it is the first, the last picture when its name is not
// in the folder. A full path in folder.SourceFolder.
QString FindPrevImage(const ImageFolder& folder);

// The picture listed just after the current file's name. The current file stays when it is
// LastImage or its name is not in the folder; at the last picture the answer is that picture
// in the source folder.
QString FindNextImage(const ImageFolder& folder);

// The progress bar's position after the report numbered index of total:
// index * (maximum - minimum) / total, truncated (the bars run from 0). A total of 0, or an index
// beyond it (a picture that was not counted), gives the full bar.
int ProgressPosition(int32_t index, int32_t total, int minimum, int maximum);

} // namespace imgtools
