#pragma once

#include "imgtools/ImageWorker.h"
#include "imgtools/LaneBudget.h"
#include "platform/text/Text.h"

#include <QList>
#include <QString>
#include <QStringList>

// The folders of an image tool's run, taken when the run starts from the edits the user sees
// and checked before anything is written.
namespace imgtools {

// Why a run cannot read source or write into output, naming the folder; "" when it can. output
// "" is not checked (a run that only reads).
QString RefuseFolders(const QString& source, const QString& output);

// When output is the source folder, asks (caption, default "否") whether the results may
// replace the original photos. True when the folders differ or the user said "是".
bool ConfirmOverwrite(const QString& source, const QString& output, const QString& caption);

// Which of a run's pictures (names in sourceFolder) may write their output outputFolder + name,
// decided in file order before any work starts: an output that is another of the run's pictures,
// or one that an earlier picture of the run writes, is refused; a picture's output over itself
// is its own. Names compare by zz::fs::RunTargets' rule (real folder, case ignored), so a.jpg
// and A.JPG never both write one output.
QList<bool> ClaimOutputs(const QString& sourceFolder, const QStringList& names, const QString& outputFolder);

// Why a file of a run was passed over: its output target would replace another photo (one the
// run reads or writes, or an original it keeps).
QString TargetTaken(const QString& target);

// The loop of the rotation and contrast workers over job (strSrcDir, strDstDir as the window's
// edit holds it, Files): the output folder taken from the edit, every picture's output claimed
// in file order before any work, then one(outputFolder, name, index, claimed) for each picture
// on every lane (ForEachPicture), as many at once as fit the run's memory budget when one holds
// bytesPerPixel for each pixel of its picture (WeighPictures).
template <class Job, class Report, class One>
void ForEachPictureInto(const Job& job, const StopFlag& stop, const Reporter<Report>& report,
                        long long bytesPerPixel, One&& one) {
    const QString outputFolder = zz::text::FolderOfText(job.strDstDir);
    const QList<bool> claimed = ClaimOutputs(job.strSrcDir, job.Files, outputFolder);
    ForEachPicture(
        job.Files, stop, report,
        [&](const QString& name, int32_t index) {
            return one(outputFolder, name, index, claimed[index - 1]);
        },
        PictureLanes(), WeighPictures(job.strSrcDir, bytesPerPixel));
}

} // namespace imgtools
