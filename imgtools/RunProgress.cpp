#include "imgtools/RunProgress.h"

#include "platform/ui/Prompter.h"

namespace imgtools {

void ShowRunProgress(QProgressBar& bar, QLabel& status, const ImageFolder& folder, int32_t index,
                     const QString& name, const QString& error, QStringList& failures) {
    bar.setValue(ProgressPosition(index, folder.TotalFiles, bar.minimum(), bar.maximum()));
    status.setText(QStringLiteral("正在处理") + folder.CurrentFile);
    if (!error.isEmpty())
        failures << QStringLiteral("%1：%2").arg(name, error);
}

void ShowRunEnd(QLabel& status, const QString& sourceFolder, const RunEndTexts& texts,
                const QStringList& failures) {
    status.setText(sourceFolder + texts.doneStatus);
    QString text = texts.doneMessage;
    if (!failures.isEmpty())
        text += texts.failedHeading.arg(failures.size()) + failures.join(u'\n');
    zz::ui::MessageBox(text, QStringLiteral("提示"));
}

} // namespace imgtools
