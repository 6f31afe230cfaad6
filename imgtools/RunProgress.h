#pragma once

#include "imgtools/PictureFolder.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <cstdint>

// What the image tool windows say while a folder run goes on and when it ends.
namespace imgtools {

// What a folder run has done so far, for its end.
struct RunTally {
    int32_t done = 0;
    QStringList notDone; // "name：why", in the order they came

    // A new run; the files its listing left out (names that are not UTF-8, as ListFiles gives
    // them) count as not done.
    void Start(const QStringList& leftOut);
    // One file: done when error is empty, else not done for that reason.
    void Count(const QString& name, const QString& error);
};

// The report numbered index of a folder run about folder.CurrentFile: the bar moves to its share
// of folder.TotalFiles and the status line says "正在处理" and the file; the tally counts it.
void ShowRunProgress(QProgressBar& bar, QLabel& status, const ImageFolder& folder, int32_t index,
                     const QString& name, const QString& error, RunTally& tally);

// How many files a run did and did not do (summary, with "%1" for the files done and "%2" for
// the others), then the files not done (at most ten, then "等 N 个": zz::text::ShortList) joined
// by separator. "" when every file was done.
QString RunSummary(const QString& summary, const RunTally& tally, const QString& separator);

// Whether a run ended without doing any of its files (and had some).
bool NothingDone(const RunTally& tally);

// The words of a tool's end of run.
struct RunEndTexts {
    QString doneStatus;   // after the source folder in the status line
    QString doneMessage;  // the final message
    QString failedStatus; // the same two when nothing was done
    QString failedMessage;
    QString summary; // RunSummary's
};

// The end of a folder run: the status line names the source folder's completion, or that nothing
// was done; the final message ("提示") says so too and, when some files were not done, how many
// were and were not, naming them.
void ShowRunEnd(QLabel& status, const QString& sourceFolder, const RunEndTexts& texts, const RunTally& tally);

} // namespace imgtools
