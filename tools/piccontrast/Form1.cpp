/*
 * Builds and drives the contrast window. The constructor lays out the picture pane and the mode,
 * path, contrast and run controls, then connects each control to its handler. Opening a picture
 * fills Folder and shows it, and a bar move or the automatic box redraws a preview through
 * AdjustFile. "确定" either adjusts the open picture directly or hands an IMG_INFO_IN job to the
 * worker, whose reports come back through ShowContrastProgress. Folder, SingleMode, OutDir and the
 * bar positions are the state the handlers share.
 */
#include "tools/piccontrast/Form1.h"

#include "framework/DirFrm.h"
#include "imgprc/FileName.h"
#include "imgtools/PreviewPair.h"
#include "imgtools/RunFolders.h"
#include "imgtools/WindowParts.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace piccontrast {

// Set by each TForm1 constructor to the window being built.
TForm1* Form1 = nullptr;

namespace {

// Label1's resting caption, put back by opening a picture, by the mode buttons and by the output
// "浏览"; paging replaces it with "原图片：" and the picture's name.
const QString kOriginal = QStringLiteral("原图片");
// The status line's resting text, shown after a mode switch and after a preview that succeeded.
const QString kStatus = QStringLiteral("状态栏");

// The track bars' design: lightness -10 ... 10 at -2, brightness 0 ... 20 at 8.
constexpr int kAutoLightness = -2;
constexpr int kAutoBrightness = 8;
// The middle of each range, which ContrastParameters turns into the pair 0 / 0 for a manual run.
constexpr int kNeutralLightness = 0;
constexpr int kNeutralBrightness = 10;

// A page step of 1 makes each click on the groove move one position, and each move redraws the
// preview.
QSlider* TrackBar(QWidget* parent, int minimum, int maximum, int position) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setRange(minimum, maximum);
    bar->setValue(position);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setPageStep(1);
    bar->setMinimumWidth(220);
    return bar;
}

// A bar with its caption above, "+" at its left end and "-" at its right end.
void AddBar(QGridLayout* grid, int row, QLabel* caption, QSlider* bar, QWidget* parent) {
    grid->addWidget(caption, row, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("+"), parent), row + 1, 0);
    grid->addWidget(bar, row + 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("-"), parent), row + 1, 2);
}

} // namespace

TForm1::TForm1() {
    Form1 = this;
    setWindowTitle(QStringLiteral("对比度调整"));
    auto* central = new QWidget(this);
    setCentralWidget(central);

    auto* layout = new QHBoxLayout(central);
    layout->addWidget(BuildImages());
    layout->addWidget(BuildChoices());
    // expandedTo keeps the larger value in each dimension, so the window is at least 880 by 480
    // and cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(880, 480)));
    // A folder run keeps "确定" until its thread has ended.
    worker_ = new imgtools::ImageWorker(this, suiButton4);

    using zz::ui::OnClick;
    OnClick(suiButton1, this, [this] { suiButton1Click(); });
    OnClick(suiButton3, this, [this] { suiButton3Click(); });
    zz::ui::OnRadioClick(suiRadioButton1, this, [this] { suiRadioButton1Click(); });
    zz::ui::OnRadioClick(suiRadioButton2, this, [this] { suiRadioButton2Click(); });
    OnClick(suiButton4, this, [this] { suiButton4Click(); });
    OnClick(suiButton5, this, [this] { suiButton5Click(); });
    zz::ui::On(tbLightness, &QSlider::valueChanged, this, [this] { tbLightnessChange(); });
    zz::ui::On(tbBrightness, &QSlider::valueChanged, this, [this] { tbBrightnessChange(); });
    zz::ui::OnCheckBoxClick(chbAutoContrast, this, [this] { chbAutoContrastClick(); });
    OnClick(SpeedButton1, this, [this] { SpeedButton1Click(); });
    OnClick(SpeedButton3, this, [this] { SpeedButton3Click(); });
    OnClick(SpeedButton2, this, [this] { SpeedButton2Click(); });
    OnClick(SpeedButton4, this, [this] { SpeedButton4Click(); });
}

// Keeps the pane's widgets in the form's fields; the four paging buttons are also held together in
// paging_, so SetEnabled and TurnPage act on all four at once.
QWidget* TForm1::BuildImages() {
    const imgtools::ImagesPane pane =
        imgtools::MakeImagesPane(this, {QStringLiteral("调整后"), 220, kStatus, 450,
                                        QStringLiteral("注：本操作只针对bmp和jpg格式图片")});
    Label1 = pane.pictureCaption;
    Label2 = pane.resultCaption;
    SrcImage = pane.picture;
    DestImage = pane.result;
    Panel1 = pane.picturePanel;
    Panel2 = pane.resultPanel;
    paging_ = pane.paging;
    SpeedButton1 = paging_.first;
    SpeedButton3 = paging_.previous;
    SpeedButton2 = paging_.next;
    SpeedButton4 = paging_.last;
    Label3 = pane.status;
    Label4 = pane.note;
    return pane.box;
}

// The bars start at the automatic positions while the box starts unchecked. Until the user moves
// them, a manual adjustment uses -2 of range 20 and 8 of range 20, which gives the pair 20 / 10.
QGroupBox* TForm1::BuildContrast(QWidget* parent) {
    rgAutoContrast = new QGroupBox(QStringLiteral("对比度调整预览"), parent);
    Label21 = new QLabel(QStringLiteral("明暗度"), rgAutoContrast);
    Label22 = new QLabel(QStringLiteral("鲜艳度"), rgAutoContrast);
    tbLightness = TrackBar(rgAutoContrast, -10, 10, kAutoLightness);
    tbBrightness = TrackBar(rgAutoContrast, 0, 20, kAutoBrightness);
    chbAutoContrast = new QCheckBox(QStringLiteral("自动调整"), rgAutoContrast);
    auto* grid = new QGridLayout(rgAutoContrast);
    AddBar(grid, 0, Label21, tbLightness, rgAutoContrast);
    AddBar(grid, 2, Label22, tbBrightness, rgAutoContrast);
    grid->addWidget(chbAutoContrast, 4, 0, 1, 3);
    return rgAutoContrast;
}

QWidget* TForm1::BuildChoices() {
    auto* box = new QWidget(this);
    const imgtools::ModeGroup modes = imgtools::MakeModeGroup(box);
    suiRadioGroup1 = modes.group;
    suiRadioButton1 = modes.single;
    suiRadioButton2 = modes.batch;

    const imgtools::PathGroup paths = imgtools::MakePathGroup(
        box, QStringLiteral("原路径："), QStringLiteral("处理后："), QStringLiteral(" "));
    suiGroupBox1 = paths.group;
    suiEdit1 = paths.source;
    suiEdit2 = paths.output;
    suiButton1 = paths.browseSource;
    suiButton3 = paths.browseOutput;

    const imgtools::RunRow run = imgtools::MakeRunRow(box, QStringLiteral("确定"));
    suiProgressBar1 = run.progress;
    suiButton4 = run.start;
    suiButton5 = run.exit;

    auto* layout = new QVBoxLayout(box);
    layout->addWidget(suiRadioGroup1);
    layout->addWidget(suiGroupBox1);
    layout->addWidget(BuildContrast(box));
    layout->addStretch();
    layout->addWidget(suiProgressBar1);
    layout->addLayout(run.buttons);
    box->setMinimumWidth(370);
    return box;
}

// Passes each bar's span rather than a fixed number. With the design ranges of 20, manual -2 and 8
// give a = 20 and b = 10, while automatic gives -20 and 40.
ContrastParams TForm1::Parameters() const {
    return ContrastParameters(chbAutoContrast->isChecked(), tbLightness->value(),
                              tbLightness->maximum() - tbLightness->minimum(), tbBrightness->value(),
                              tbBrightness->maximum() - tbBrightness->minimum());
}

void TForm1::suiButton1Click() {
    // Progress and status are reset before the dialog, so a cancel or a picture of another kind
    // leaves "正在打开" and 0, with Folder unchanged.
    suiProgressBar1->setValue(0);
    Label3->setText(QStringLiteral("正在打开"));
    Label1->setText(kOriginal);
    zz::ui::FileRequest request;
    request.filter = imgtools::kPictureFilter;
    request.folder = Folder.SourceFolder;
    const QString path = zz::ui::prompter().OpenFile(request);
    if (path.isEmpty() || KindOf(path) == Kind::Other)
        return;
    // Folder holds the picture from here on even if it cannot be shown below, so a later "确定"
    // reports the unreadable picture through AdjustFile.
    Folder.Open(path);
    suiEdit1->setText(SingleMode ? path : Folder.SourceFolder);
    // Both boxes get the original, so DestImage shows the picture unadjusted until a bar moves.
    if (!imgtools::ShowPicture(Folder.CurrentFile, TypeOf(Folder.CurrentFile), {SrcImage, DestImage})) {
        zz::ui::MessageBox(QStringLiteral("无法读取相片“%1”！").arg(imgprc::ExtractName(path)),
                           QStringLiteral("提示"));
        return;
    }
    SrcImage->Fit();
    DestImage->Fit();
    Panel1->hide();
    Panel2->hide();
    suiProgressBar1->setValue(100);
    Label3->setText(Folder.CurrentFile + QStringLiteral("已经打开"));
}

void TForm1::suiRadioButton1Click() {
    SingleMode = true;
    suiEdit1->setText(Folder.CurrentFile);
    // Paging is switched off in single mode; folder mode leaves it as it is, and starting a run
    // switches it on.
    paging_.SetEnabled(false);
    Label3->setText(kStatus);
    Label1->setText(kOriginal);
}

void TForm1::suiRadioButton2Click() {
    SingleMode = false;
    suiEdit1->setText(Folder.SourceFolder);
    Label3->setText(kStatus);
    Label1->setText(kOriginal);
}

void TForm1::suiButton3Click() {
    // The receiver runs only when the dialog confirms a folder. Afterwards OutDir is read from the
    // edit either way, so a cancel leaves it as the edit shows, such as its blank design text.
    dirFrm->SetReceiverForAnyTag([this](const QString& folder) {
        suiEdit2->setText(folder);
        OutDir = folder;
    });
    zz::ui::prompter().ShowModal(*dirFrm);
    OutDir = suiEdit2->text();
    Label1->setText(kOriginal);
}

// Each check below returns before anything is written, in this order: source, output folder,
// folder refusal, then the overwrite question.
void TForm1::suiButton4Click() {
    // The picture or folder and the output folder as their edits show them now.
    if (!Folder.TakeShown(suiEdit1->text(), SingleMode)) {
        zz::ui::MessageBox(QStringLiteral("请选择一张相片，或者指定一个文件夹."), QStringLiteral("提示"));
        return;
    }
    // A blank folder (the edit's design text after a cancelled folder dialog) counts as none.
    OutDir = zz::text::FolderOfText(suiEdit2->text());
    if (OutDir.isEmpty()) {
        zz::ui::MessageBox(QStringLiteral("请先选择处理后导出路径!"), QStringLiteral("提示"));
        return;
    }
    // Any non-empty text from RefuseFolders is shown as it is and stops the run.
    if (const QString refused = imgtools::RefuseFolders(Folder.SourceFolder, OutDir); !refused.isEmpty()) {
        zz::ui::MessageBox(refused, QStringLiteral("提示"));
        return;
    }
    // Results over the originals only when the user says so.
    if (!imgtools::ConfirmOverwrite(Folder.SourceFolder, OutDir, QStringLiteral("提示")))
        return;
    suiProgressBar1->setValue(0);
    Panel2->hide();
    if (SingleMode) {
        // Only BMP and JPG pictures are adjusted for good; a JPEG still gets its preview.
        if (!imgtools::IsPictureName(imgprc::ExtractName(Folder.CurrentFile))) {
            Label3->setText(kUnsupported);
            return;
        }
        // Final 1 adjusts the whole picture, writes it into OutDir under its own name and shows it
        // in DestImage.
        const QString error = AdjustFile(Folder.CurrentFile, 1);
        if (!error.isEmpty()) {
            Label3->setText(error);
            zz::ui::MessageBox(error, QStringLiteral("提示"));
            return;
        }
        suiProgressBar1->setValue(100);
        Label3->setText(QStringLiteral("对比度调整完成！"));
        return;
    }
    QStringList leftOut;
    // Names the listing leaves out go into leftOut. Count sets the TotalFiles that
    // ShowContrastProgress compares each report's index with to end the run.
    const QStringList pictures = imgtools::ListPictures(Folder.SourceFolder, &leftOut);
    Folder.Count(pictures);
    tally_.Start(leftOut);
    // The pair is taken once here, so bar moves during the run do not change it.
    const ContrastParams params = Parameters();
    IMG_INFO_IN job;
    job.strSrcDir = Folder.SourceFolder;
    job.nParamA = params.a;
    job.nParamB = params.b;
    job.strDstDir = OutDir;
    job.bAuto = params.automatic;
    job.Files = pictures;
    // Job must be set before StartWorker, which hands Job to the worker.
    SetWorkerInfo(job);
    StartWorker();
    paging_.SetEnabled(true);
    // Nothing to work on but names the listing left out: the run ends at once, naming them.
    if (pictures.isEmpty() && !tally_.notDone.isEmpty())
        EndRun();
}

void TForm1::suiButton5Click() {
    close();
}

void TForm1::tbLightnessChange() {
    if (Folder.CurrentFile.isEmpty())
        return;
    const QString error = AdjustFile(Folder.CurrentFile, 0);
    // A failed preview leaves its reason on the status line; a good one puts back the resting
    // text.
    Label3->setText(error.isEmpty() ? kStatus : error);
}

void TForm1::tbBrightnessChange() {
    tbLightnessChange();
}

void TForm1::chbAutoContrastClick() {
    const bool automatic = chbAutoContrast->isChecked();
    {
        // The bars are set together and the preview is drawn once, not at every step.
        const QSignalBlocker lightnessQuiet(tbLightness), brightnessQuiet(tbBrightness);
        tbLightness->setValue(automatic ? kAutoLightness : kNeutralLightness);
        tbBrightness->setValue(automatic ? kAutoBrightness : kNeutralBrightness);
    }
    // The bars are locked while automatic is on, but their positions still go into Parameters.
    tbLightness->setEnabled(!automatic);
    tbBrightness->setEnabled(!automatic);
    Label3->setText(kStatus);
    tbLightnessChange();
}

void TForm1::SetWorkerInfo(const IMG_INFO_IN& job) {
    Job = job;
}

void TForm1::StartWorker() {
    // The callback brings each finished picture's report to ShowContrastProgress.
    worker_->Start(ContrastThread, Job, [this](const IMG_INFO_OUT& report) { ShowContrastProgress(report); });
}

} // namespace piccontrast
