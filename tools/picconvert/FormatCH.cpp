/*
 * Runs the format-conversion window: folder rows, a source-type list, a target-type list with a
 * JPEG quality box or a TIFF options button, and a row with the progress bar and the start and
 * exit buttons. The list handlers keep SourceFormat and TargetFormat up to date and show the
 * option controls that belong to the target. The browse buttons fill the folder edits through the
 * shared folder dialog. Clicking 转换 checks the folders and the target type, asks before results
 * may go over the originals, lists the files, and starts ConvertThread on worker_ with a
 * ConvertJob copied from the window's fields. Each report updates tally_ and the progress bar. The
 * last report, or an empty listing that still left names out, ends the run with a summary in the
 * status label.
 */
#include "tools/picconvert/FormatCH.h"

#include "framework/DirFrm.h"
#include "imgtools/PictureFolder.h"
#include "imgtools/RunFolders.h"
#include "imgtools/WindowParts.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "tools/picconvert/Tifoptiondlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace picconvert {

// Set by the constructor, so it points at the window constructed last.
TFormatCH* FormatCH = nullptr;

namespace {

// The target list's items with controls of their own.
constexpr int kJpgTarget = 1;
// Indices into kTypeNames and into the target list, which share their order: 1 is JPG and 3 is
// TIF.
constexpr int kTifTarget = 3;
// The source list's blank last item keeps the type chosen before.
constexpr int kBlankSource = 8;

void Warn(const QString& text) {
    zz::ui::MessageBox(text, QStringLiteral("注意"));
}

} // namespace

TFormatCH::TFormatCH() {
    FormatCH = this;
    setWindowTitle(QStringLiteral("图像格式转换"));
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Label7 = new QLabel(QStringLiteral("状态栏"), central);
    Label7->setWordWrap(true);
    const imgtools::RunRow run = imgtools::MakeRunRow(central, QStringLiteral("转换"));
    suiProgressBar1 = run.progress;
    suiButton3 = run.start;
    suiButton4 = run.exit;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(BuildFolders());
    layout->addWidget(BuildTypes());
    layout->addStretch();
    layout->addWidget(Label7);
    layout->addWidget(suiProgressBar1);
    layout->addLayout(run.buttons);
    // The window is fixed at its laid-out size, but never smaller than 480 by 340.
    setFixedSize(sizeHint().expandedTo(QSize(480, 340)));
    // A run keeps "转换" until its thread has ended: two runs must not write the same files.
    worker_ = new imgtools::ImageWorker(this, suiButton3);

    using zz::ui::OnClick;
    // Each button and list is wired to its handler, and the handlers run only after every control
    // has been built.
    OnClick(suiButton2, this, [this] { suiButton2Click(); });
    OnClick(suiButton1, this, [this] { suiButton1Click(); });
    zz::ui::OnComboChange(suiComboBox1, this, [this] { suiComboBox1Change(); });
    zz::ui::OnComboChange(suiComboBox2, this, [this] { suiComboBox2Change(); });
    OnClick(suiButton5, this, [this] { suiButton5Click(); });
    OnClick(suiButton3, this, [this] { suiButton3Click(); });
    OnClick(suiButton4, this, [this] { suiButton4Click(); });
}

QWidget* TFormatCH::BuildFolders() {
    const imgtools::PathGroup paths = imgtools::MakePathGroup(this, QStringLiteral("原始图像路径："),
                                                              QStringLiteral("转换导出路径："), QString());
    suiGroupBox1 = paths.group;
    suiEdit1 = paths.source;
    suiEdit2 = paths.output;
    suiButton2 = paths.browseSource;
    suiButton1 = paths.browseOutput;
    return suiGroupBox1;
}

QWidget* TFormatCH::BuildTypes() {
    suiGroupBox2 = new QGroupBox(QStringLiteral("图像格式转换"), this);
    suiComboBox1 = new QComboBox(suiGroupBox2);
    // Item 0 is "全部" and items 1 to 7 are kTypeNames, so the handler maps an index to
    // kTypeNames[index - 1]. Item 8 is the blank.
    suiComboBox1->addItems(QStringList{QStringLiteral("全部")} + kTypeNames +
                           QStringList{QStringLiteral(" ")});
    suiComboBox2 = new QComboBox(suiGroupBox2);
    suiComboBox2->addItems(kTypeNames);
    // No target is chosen at first: the list's text is empty, and suiButton3Click refuses to start
    // with it.
    suiComboBox2->setCurrentIndex(-1);
    suiComboBox1->setMinimumWidth(100);
    suiComboBox2->setMinimumWidth(100);
    lbQuality = new QLabel(QStringLiteral("品质"), suiGroupBox2);
    seQuality = new QSpinBox(suiGroupBox2);
    // The range is 1 to 100, and the starting value 80 matches ConvertJob's default Quality.
    seQuality->setRange(1, 100);
    seQuality->setValue(80);
    Label27 = new QLabel(QStringLiteral("%"), suiGroupBox2);
    suiButton5 = new QPushButton(QStringLiteral("选项"), suiGroupBox2);
    // These controls stay hidden until the target list picks JPG or TIF.
    for (QWidget* control : {static_cast<QWidget*>(lbQuality), static_cast<QWidget*>(seQuality),
                             static_cast<QWidget*>(Label27), static_cast<QWidget*>(suiButton5)})
        control->hide();
    lbQuality->setEnabled(false);
    seQuality->setEnabled(false);
    suiButton5->setEnabled(false);

    auto* options = new QHBoxLayout;
    options->addWidget(lbQuality);
    options->addWidget(seQuality);
    options->addWidget(Label27);
    options->addWidget(suiButton5);
    options->addStretch();
    auto* grid = new QGridLayout(suiGroupBox2);
    grid->addWidget(new QLabel(QStringLiteral("原始图像格式："), suiGroupBox2), 0, 0);
    grid->addWidget(suiComboBox1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("转换图像格式："), suiGroupBox2), 1, 0);
    grid->addWidget(suiComboBox2, 1, 1);
    grid->addLayout(options, 1, 2);
    grid->setColumnStretch(2, 1);
    return suiGroupBox2;
}

QString TFormatCH::Browse(const QString& tag, QLineEdit* edit) {
    // The dialog passes the chosen folder to the receiver registered under this tag, which writes
    // it into the edit.
    dirFrm->SetReceiver(tag, [edit](const QString& folder) { edit->setText(folder); });
    dirFrm->Target = tag;
    zz::ui::prompter().ShowModal(*dirFrm);
    // Taken even when the dialog was cancelled: a folder typed into the edit counts from here.
    return edit->text();
}

void TFormatCH::suiButton2Click() {
    SourceFolder = Browse(QStringLiteral("path1"), suiEdit1);
}

void TFormatCH::suiButton1Click() {
    ExportFolder = Browse(QStringLiteral("path2"), suiEdit2);
}

void TFormatCH::suiComboBox1Change() {
    const int index = suiComboBox1->currentIndex();
    // The blank item 8 and index -1 leave SourceFormat as it was.
    if (index == 0)
        SourceFormat = imgprc::FormatUnknown;
    else if (index > 0 && index < kBlankSource)
        SourceFormat = FormatCodeOf(kTypeNames[index - 1]);
}

void TFormatCH::suiComboBox2Change() {
    const int index = suiComboBox2->currentIndex();
    const bool jpg = index == kJpgTarget;
    const bool tif = index == kTifTarget;
    // TIF shows the options button and JPG shows the quality controls; any other item hides both.
    suiButton5->setVisible(tif);
    suiButton5->setEnabled(tif);
    lbQuality->setVisible(jpg);
    seQuality->setVisible(jpg);
    seQuality->setEnabled(jpg);
    Label27->setVisible(jpg);
    // Index -1 means nothing is selected, and TargetFormat keeps its last value.
    if (index >= 0)
        TargetFormat = FormatCodeOf(kTypeNames[index]);
}

void TFormatCH::suiButton5Click() {
    if (suiComboBox2->currentIndex() != kTifTarget)
        return;
    TfrmTifOption dialog(this);
    zz::ui::prompter().ShowModal(dialog);
    // A code of 0 keeps the compression chosen before.
    if (dialog.CompressionCode != 0)
        TiffCompression = dialog.CompressionCode;
}

void TFormatCH::suiButton3Click() {
    // The folders as their edits show them now: trimmed, with their closing "/". A blank folder
    // counts as none, so outputs never land in the current folder.
    SourceFolder = zz::text::FolderOfText(suiEdit1->text());
    ExportFolder = zz::text::FolderOfText(suiEdit2->text());
    if (SourceFolder.isEmpty()) {
        Warn(QStringLiteral("原始相片路径不能为空!"));
        return;
    }
    if (ExportFolder.isEmpty()) {
        Warn(QStringLiteral("转换导出路径不能为空!"));
        return;
    }
    if (suiComboBox2->currentText().isEmpty()) {
        Warn(QStringLiteral("转换后图片的格式不能为空!"));
        return;
    }
    if (const QString refused = imgtools::RefuseFolders(SourceFolder, ExportFolder); !refused.isEmpty()) {
        Warn(refused);
        return;
    }
    // Results over the originals only when the user says so.
    if (!imgtools::ConfirmOverwrite(SourceFolder, ExportFolder, QStringLiteral("提示")))
        return;
    suiProgressBar1->setValue(0);
    ConvertJob job;
    job.SourceFolder = SourceFolder;
    job.ExportFolder = ExportFolder;
    QStringList leftOut;
    // Names left out of the listing start tally_ as files that were not done.
    job.Files = ListSources(job.SourceFolder, SourceFormat, &leftOut);
    tally_.Start(leftOut);
    TotalFiles = static_cast<int32_t>(job.Files.size());
    // The warning does not stop the run; an empty job still goes to the worker.
    if (TotalFiles == 0)
        zz::ui::MessageBox(QStringLiteral("该路径下无此格式的照片!"), QStringLiteral("提示"));
    DoneFiles = 0;
    // The list's text, e.g. "PNG", becomes the destinations' extension as it stands.
    TargetExt = suiComboBox2->currentText();
    Quality = seQuality->value();
    job.TargetExt = TargetExt;
    job.TargetFormat = TargetFormat;
    job.Quality = Quality;
    job.TiffCompression = TiffCompression;
    StartRun(job);
    // Nothing to convert but names the listing left out: the run ends at once, naming them.
    if (TotalFiles == 0 && !tally_.notDone.isEmpty())
        EndRun();
}

void TFormatCH::StartRun(const ConvertJob& job) {
    // Each report the worker sends reaches ShowConvertProgress.
    worker_->Start(ConvertThread, job, [this](const ConvertReport& report) { ShowConvertProgress(report); });
}

void TFormatCH::suiButton4Click() {
    close();
}

void TFormatCH::ShowConvertProgress(const ConvertReport& report) {
    // The count comes from the report rather than being counted here, so the label and bar follow
    // the worker's own tally.
    DoneFiles = report.DoneFiles;
    tally_.Count(report.Name, report.Error);
    Label7->setText(QStringLiteral("正在转换相片的格式"));
    // Maps the done count onto the bar's own range, e.g. 5 of 20 files on a 0 to 100 bar.
    suiProgressBar1->setValue(imgtools::ProgressPosition(DoneFiles, TotalFiles, suiProgressBar1->minimum(),
                                                         suiProgressBar1->maximum()));
    // Only the report whose count reaches TotalFiles ends the run; an empty run gets no reports,
    // so suiButton3Click ends that run itself.
    if (DoneFiles == TotalFiles)
        EndRun();
}

void TFormatCH::EndRun() {
    // NothingDone chooses the failure or the success heading. RunSummary appends the counts and
    // the names of the files not done, joined by "、".
    Label7->setText((imgtools::NothingDone(tally_) ? QStringLiteral("相片的格式转化失败！")
                                                   : QStringLiteral("相片的格式转化完成！")) +
                    imgtools::RunSummary(QStringLiteral("已转换 %1 个文件，%2 个未能转换："), tally_,
                                         QStringLiteral("、")));
}

} // namespace picconvert
