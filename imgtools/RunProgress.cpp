/*
 * Keeps a tally of a folder run as its reports come in and moves the bar and status line with each
 * report. At the end it turns the tally into the status text and the final message.
 * RunTally::Start resets the counts, so it must come before the run's first report.
 */
#include "imgtools/RunProgress.h"

#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/ui/Prompter.h"

namespace imgtools {

void RunTally::Start(const QStringList& leftOut) {
    done = 0;
    notDone.clear();
    for (const QString& name : leftOut)
        Count(name, zz::fs::kUndecodableName);
}

void RunTally::Count(const QString& name, const QString& error) {
    if (error.isEmpty())
        ++done;
    else
        notDone << QStringLiteral("%1：%2").arg(name, error);
}

void ShowRunProgress(QProgressBar& bar, QLabel& status, const ImageFolder& folder, int32_t index,
                     const QString& name, const QString& error, RunTally& tally) {
    // Example: report 3 of 12 on a 0 to 100 bar sets the bar to 25.
    bar.setValue(ProgressPosition(index, folder.TotalFiles, bar.minimum(), bar.maximum()));
    status.setText(QStringLiteral("正在处理") + folder.CurrentFile);
    tally.Count(name, error);
}

QString RunSummary(const QString& summary, const RunTally& tally, const QString& separator) {
    // When nothing failed this is empty, and ShowRunEnd adds no summary.
    if (tally.notDone.isEmpty())
        return {};
    // The chained arg calls put the done count in %1 and the number not done in %2.
    return summary.arg(tally.done).arg(tally.notDone.size()) + zz::text::ShortList(tally.notDone, separator);
}

bool NothingDone(const RunTally& tally) {
    // A run that had no files (nothing done and nothing failed) does not count as nothing done, so
    // it ends with the done texts.
    return tally.done == 0 && !tally.notDone.isEmpty();
}

void ShowRunEnd(QLabel& status, const QString& sourceFolder, const RunEndTexts& texts,
                const RunTally& tally) {
    const bool nothing = NothingDone(tally);
    status.setText(sourceFolder + (nothing ? texts.failedStatus : texts.doneStatus));
    QString text = nothing ? texts.failedMessage : texts.doneMessage;
    if (!tally.notDone.isEmpty())
        text += QStringLiteral("\n\n") + RunSummary(texts.summary, tally, QStringLiteral("\n"));
    zz::ui::MessageBox(text, QStringLiteral("提示"));
}

} // namespace imgtools
