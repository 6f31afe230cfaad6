#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The records a tool window and its folder worker pass: the job the window hands over when it
// starts a run (the worker keeps its own copy) and the report of each finished picture, which
// the window reads while the worker waits (ImageWorker.h).
namespace imgtools {

// The rotation tool's records.
namespace rotation {

struct IMG_INFO_IN {
    QString strSrcDir; // source folder, ending in "/"
    QString strDstDir; // output folder as the window holds it; the worker trims it
    int32_t nAngle = 0;
    // The pictures the window counted at the start (ListPictures), in order: the worker takes
    // exactly these, so its numbering and the window's total always agree.
    QStringList Files;
};

struct IMG_INFO_OUT {
    QString strExt;     // extension as spelled in the picture's name
    QString strSrcPath; // the output path (the worker puts it here for the window)
    QString strDstPath; // the output path
    int32_t nAngle = 0;
    int32_t nIndex = 0; // 1-based number of the picture in Files
    QString strError;   // why the picture failed; empty when it was done
};

} // namespace rotation

// The contrast tool's records.
namespace contrast {

struct IMG_INFO_IN {
    QString strSrcDir;
    int32_t nParamA = 0;
    int32_t nParamB = 0;
    QString strDstDir;
    bool bAuto = false; // automatic contrast, else manual
    QStringList Files;
};

struct IMG_INFO_OUT {
    QString strExt;
    QString strSrcPath; // the source path
    QString strDstPath;
    int32_t nIndex = 0;
    QString strError;
};

} // namespace contrast

} // namespace imgtools
