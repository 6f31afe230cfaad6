#pragma once

#include "imgtools/PictureFolder.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <cstdint>

// What the rotation and contrast windows say while a folder run goes on and when it ends.
namespace imgtools {

// The report numbered index of a folder run about folder.CurrentFile: the bar moves to its share
// of folder.TotalFiles and the status line says "正在处理" and the file; a failure is noted in
// failures as "name：error".
void ShowRunProgress(QProgressBar& bar, QLabel& status, const ImageFolder& folder, int32_t index,
                     const QString& name, const QString& error, QStringList& failures);

// The words of a tool's end of run.
struct RunEndTexts {
    QString doneStatus;    // after the source folder in the status line
    QString doneMessage;   // the final message
    QString failedHeading; // "%1" the number of failures; the failures follow, a line each
};

// The end of a folder run: the status line names the source folder's completion, and the final
// message ("提示") names the pictures that failed.
void ShowRunEnd(QLabel& status, const QString& sourceFolder, const RunEndTexts& texts,
                const QStringList& failures);

} // namespace imgtools
