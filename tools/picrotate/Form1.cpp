/*
 * Provides the picture-rotation window, built from the shared imgtools picture pane, path group,
 * mode group and run row plus its own angle group. The user opens a picture (Folder keeps the
 * source folder and current file), chooses an output folder and an angle by button or typed
 * degrees, then previews or rotates. Angle, OutDir and SingleMode are shared between the handlers.
 * Before any preview or rotation, RequirePicture re-reads both edits. A single run rotates the
 * current file in place of the caller, while a folder run lists the pictures, stores them in Job
 * through SetWorkerInfo, and only then starts the worker, which reports through
 * ShowRotateProgress.
 */
#include "tools/picrotate/Form1.h"

#include "framework/DirFrm.h"
#include "imgprc/FileName.h"
#include "imgtools/PreviewPair.h"
#include "imgtools/RunFolders.h"
#include "imgtools/WindowParts.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace picrotate {

// Set by the constructor to the one window built, so other code can reach it by this name.
TForm1* Form1 = nullptr;

namespace {

// The picture caption that opening, folder choice, mode changes and output browsing all restore.
const QString kOriginal = QStringLiteral("原图片");

// The warning dialog of the window: one button "确定", caption "提示信息", warning icon.
void Warn(const QString& text) {
    zz::ui::SkinnedDialog(QStringLiteral("提示信息"), text, {QStringLiteral("确定")}, zz::ui::Icon::Warning);
}

// Checkable and added to one QButtonGroup, which is exclusive by default, so checking one angle
// button unchecks the others.
QToolButton* AngleButton(QWidget* parent, const QString& text, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setMinimumWidth(48);
    return button;
}

} // namespace

TForm1::TForm1() {
    // Form1 is set first, so it already names this window while the rest of the construction runs.
    Form1 = this;
    setWindowTitle(QStringLiteral("图像旋转"));
    auto* central = new QWidget(this);
    setCentralWidget(central);

    auto* layout = new QHBoxLayout(central);
    layout->addWidget(BuildImages());
    layout->addWidget(BuildChoices());
    // The window takes its layout's size, but never less than 860 by 460, and cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(860, 460)));
    // A folder run keeps "旋转" until its thread has ended.
    worker_ = new imgtools::ImageWorker(this, suiButton4);

    using zz::ui::OnClick;
    OnClick(suiButton1, this, [this] { suiButton1Click(); });
    OnClick(suiButton3, this, [this] { suiButton3Click(); });
    zz::ui::OnRadioClick(suiRadioButton1, this, [this] { suiRadioButton1Click(); });
    zz::ui::OnRadioClick(suiRadioButton2, this, [this] { suiRadioButton2Click(); });
    OnClick(btnLeftRol90, this, [this] { btnLeftRol90Click(); });
    OnClick(btnRightRol90, this, [this] { btnRightRol90Click(); });
    OnClick(btnLeftRol180, this, [this] { btnLeftRol180Click(); });
    OnClick(btnNotRol, this, [this] { btnNotRolClick(); });
    // The hidden button leads to the same 0° choice as btnNotRol.
    OnClick(SpeedButton5, this, [this] { btnNotRolClick(); });
    OnClick(suiButton2, this, [this] { suiButton2Click(); });
    OnClick(suiButton4, this, [this] { suiButton4Click(); });
    OnClick(suiButton5, this, [this] { suiButton5Click(); });
    OnClick(SpeedButton1, this, [this] { SpeedButton1Click(); });
    OnClick(SpeedButton3, this, [this] { SpeedButton3Click(); });
    OnClick(SpeedButton2, this, [this] { SpeedButton2Click(); });
    OnClick(SpeedButton4, this, [this] { SpeedButton4Click(); });
    // Every key press in the degree edit reaches eventFilter.
    edtDegree->installEventFilter(this);
}

QWidget* TForm1::BuildImages() {
    const imgtools::ImagesPane pane =
        imgtools::MakeImagesPane(this, {QStringLiteral("旋转后"), 210, QString(), 440,
                                        QStringLiteral("  注：本操作只针对bmp和jpg格式图片")});
    Label1 = pane.pictureCaption;
    Label2 = pane.resultCaption;
    SrcImage = pane.picture;
    DestImage = pane.result;
    Panel1 = pane.picturePanel;
    Panel2 = pane.resultPanel;
    // Kept as a whole so that both mode handlers and the folder run can enable or disable all four
    // page buttons together.
    paging_ = pane.paging;
    SpeedButton1 = paging_.first;
    SpeedButton3 = paging_.previous;
    SpeedButton2 = paging_.next;
    SpeedButton4 = paging_.last;
    Label3 = pane.status;
    Label8 = pane.note;
    return pane.box;
}

QWidget* TForm1::BuildChoices() {
    auto* box = new QWidget(this);
    const imgtools::PathGroup paths = imgtools::MakePathGroup(
        box, QStringLiteral("原路径："), QStringLiteral("处理后："), QStringLiteral(" "));
    suiGroupBox1 = paths.group;
    suiEdit1 = paths.source;
    suiEdit2 = paths.output;
    suiButton1 = paths.browseSource;
    suiButton3 = paths.browseOutput;

    const imgtools::ModeGroup modes = imgtools::MakeModeGroup(box);
    suiRadioGroup1 = modes.group;
    suiRadioButton1 = modes.single;
    suiRadioButton2 = modes.batch;

    suiGroupBox3 = new QGroupBox(QStringLiteral("角度设置"), box);
    btnLeftRol90 = AngleButton(suiGroupBox3, QStringLiteral("左90°"), QStringLiteral("左转90度"));
    btnRightRol90 = AngleButton(suiGroupBox3, QStringLiteral("右90°"), QStringLiteral("右转90度"));
    btnLeftRol180 = AngleButton(suiGroupBox3, QStringLiteral("180°"), QStringLiteral("左转180度"));
    btnNotRol = AngleButton(suiGroupBox3, QStringLiteral("0°"), QStringLiteral("保持原来位置"));
    // A hidden member of the angle group that starts checked, so no visible angle shows as chosen
    // until the user picks one. Typing degrees checks it again, which clears the visible buttons.
    SpeedButton5 = AngleButton(suiGroupBox3, QString(), QStringLiteral("保持原来位置"));
    SpeedButton5->hide();
    SpeedButton5->setChecked(true);
    angleButtons_ = new QButtonGroup(this);
    for (QToolButton* button : {btnLeftRol90, btnRightRol90, btnLeftRol180, btnNotRol, SpeedButton5})
        angleButtons_->addButton(button);
    edtDegree = new QLineEdit(suiGroupBox3);
    edtDegree->setMaximumWidth(80);
    suiButton2 = new QPushButton(QStringLiteral("预览"), suiGroupBox3);
    auto* turns = new QHBoxLayout;
    for (QToolButton* button : {btnLeftRol90, btnRightRol90, btnLeftRol180, btnNotRol})
        turns->addWidget(button);
    turns->addStretch();
    auto* degrees = new QHBoxLayout;
    degrees->addWidget(new QLabel(QStringLiteral("度数"), suiGroupBox3));
    degrees->addWidget(edtDegree);
    degrees->addWidget(new QLabel(QStringLiteral("°"), suiGroupBox3));
    degrees->addStretch();
    degrees->addWidget(suiButton2);
    auto* angles = new QVBoxLayout(suiGroupBox3);
    angles->addLayout(turns);
    angles->addLayout(degrees);

    const imgtools::RunRow run = imgtools::MakeRunRow(box, QStringLiteral("旋转"));
    suiProgressBar1 = run.progress;
    suiButton4 = run.start;
    suiButton5 = run.exit;

    auto* layout = new QVBoxLayout(box);
    layout->addWidget(suiGroupBox1);
    layout->addWidget(suiRadioGroup1);
    layout->addWidget(suiGroupBox3);
    layout->addStretch();
    layout->addWidget(suiProgressBar1);
    layout->addLayout(run.buttons);
    box->setMinimumWidth(360);
    return box;
}

// The progress bar and "正在打开" are reset before the dialog, so a cancelled dialog leaves them that
// way. In single mode a non-picture name is still opened and shown in the edit before the warning.
void TForm1::suiButton1Click() {
    suiProgressBar1->setValue(0);
    Label3->setText(QStringLiteral("正在打开"));
    Label1->setText(kOriginal);
    zz::ui::FileRequest request;
    request.filter = imgtools::kPictureFilter;
    request.folder = Folder.SourceFolder;
    const QString path = zz::ui::prompter().OpenFile(request);
    if (path.isEmpty())
        return;
    // From here on, the display works from Folder.CurrentFile and Folder.SourceFolder as
    // Folder.Open leaves them.
    Folder.Open(path);
    if (SingleMode) {
        suiEdit1->setText(path);
        // The file stays current all the same: "预览" and "旋转" work on it.
        if (!imgtools::IsPictureName(imgprc::ExtractName(path))) {
            Warn(QStringLiteral("请选择BMP或JPG格式的图片!"));
            return;
        }
    } else {
        suiEdit1->setText(Folder.SourceFolder);
    }
    // If the picture cannot be shown, the status stays "正在打开" and the progress bar stays at 0.
    if (!imgtools::ShowPicture(Folder.CurrentFile, TypeOf(Folder.CurrentFile), {SrcImage})) {
        zz::ui::MessageBox(QStringLiteral("无法读取图片“%1”！").arg(imgprc::ExtractName(path)),
                           QStringLiteral("提示"));
        return;
    }
    SrcImage->Fit();
    Panel1->hide();
    suiProgressBar1->setValue(100);
    Label3->setText(Folder.CurrentFile + QStringLiteral("已经打开"));
}

void TForm1::suiButton3Click() {
    // The receiver runs only when dirFrm confirms a folder, later, and then overwrites both the
    // edit and OutDir. Until then OutDir takes the edit's current text.
    dirFrm->SetReceiverForAnyTag([this](const QString& folder) {
        suiEdit2->setText(folder);
        OutDir = folder;
    });
    dirFrm->show();
    dirFrm->raise();
    OutDir = suiEdit2->text();
    Label1->setText(kOriginal);
}

// Single mode shows the current file and allows typed degrees, and it turns paging off.
void TForm1::suiRadioButton1Click() {
    SingleMode = true;
    suiEdit1->setText(Folder.CurrentFile);
    edtDegree->setEnabled(true);
    paging_.SetEnabled(false);
    Label1->setText(kOriginal);
    BatchView = false;
}

// Batch mode shows the source folder and disables the degree edit; paging stays as it was until a
// folder run enables it.
void TForm1::suiRadioButton2Click() {
    SingleMode = false;
    suiEdit1->setText(Folder.SourceFolder);
    edtDegree->setEnabled(false);
    Label1->setText(kOriginal);
    BatchView = true;
}

// A current picture and an output folder, as the two edits show them now; a blank folder (the
// edit's design text after a cancelled folder dialog, or an edit emptied by hand) counts as
// none, so nothing is ever written into the current folder.
bool TForm1::RequirePicture(const QString& caption, const QString& noFolderText) {
    // The edit's text, read for the mode now chosen, decides which picture is current; if
    // TakeShown refuses it, nothing else is checked.
    if (!Folder.TakeShown(suiEdit1->text(), SingleMode)) {
        zz::ui::MessageBox(QStringLiteral("请先打开一张图片!"), caption);
        return false;
    }
    // OutDir is recomputed from the edit every time, so a folder typed or cleared by hand takes
    // effect on the next action.
    OutDir = zz::text::FolderOfText(suiEdit2->text());
    if (OutDir.isEmpty()) {
        zz::ui::MessageBox(noFolderText, caption);
        return false;
    }
    return true;
}

// Angle changes only when a picture and an output folder are present. Clearing the degree edit
// makes ReadDegree keep the button's angle: for example, 右90° sets Angle to 90, and a later
// preview with an empty edit still rotates by 90.
void TForm1::ChooseAngle(int32_t angle, const QString& caption) {
    if (!RequirePicture(caption, QStringLiteral("处理后路径为空！")))
        return;
    edtDegree->clear();
    Angle = angle;
}

void TForm1::btnLeftRol90Click() {
    ChooseAngle(-90, QStringLiteral("Error"));
}

void TForm1::btnRightRol90Click() {
    ChooseAngle(90, QStringLiteral("提示"));
}

void TForm1::btnLeftRol180Click() {
    ChooseAngle(180, QStringLiteral("Error"));
}

void TForm1::btnNotRolClick() {
    ChooseAngle(0, QStringLiteral("Error"));
}

// Called for any key press, arrows included; this unchecks the visible angle buttons even when the
// text does not change.
void TForm1::edtDegreeKeyDown() {
    SpeedButton5->setChecked(true);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtDegree && event->type() == QEvent::KeyPress)
        edtDegreeKeyDown();
    // Returns the base result, so the key still reaches the edit and is typed.
    return QMainWindow::eventFilter(watched, event);
}

// Returns true with Angle unchanged for an empty edit. "45" sets Angle to 45. Text for which
// StrToInt raises leaves Angle as it was, warns, moves focus back, and returns false so the caller
// stops.
bool TForm1::ReadDegree() {
    if (edtDegree->text().isEmpty())
        return true;
    try {
        Angle = zz::text::StrToInt(edtDegree->text());
        return true;
    } catch (const zz::Exception&) {
        Warn(QStringLiteral("请输入一个合法的整数!"));
        edtDegree->setFocus();
        return false;
    }
}

void TForm1::suiButton2Click() {
    // The picture and folder are checked before the degrees, so a bad number is reported only when
    // both are present.
    if (!RequirePicture(QStringLiteral("Error"), QStringLiteral("处理后路径为空！")) || !ReadDegree())
        return;
    Panel2->hide();
    imgprc::C24BitMap scratch;
    // Passes 0 where the single rotation passes 1, and uses a scratch bitmap local to this click.
    const QString error = RotateFile(Angle, scratch, 0);
    if (!error.isEmpty())
        zz::ui::MessageBox(error, QStringLiteral("提示"));
}

void TForm1::suiButton4Click() {
    if (!RequirePicture(QStringLiteral("Error"), QStringLiteral("请先选择处理后导出路径！")))
        return;
    // Both folders are checked before anything is written.
    if (const QString refused = imgtools::RefuseFolders(Folder.SourceFolder, OutDir); !refused.isEmpty()) {
        zz::ui::MessageBox(refused, QStringLiteral("Error"));
        return;
    }
    // Results over the originals only when the user says so.
    if (!imgtools::ConfirmOverwrite(Folder.SourceFolder, OutDir, QStringLiteral("提示")))
        return;
    suiProgressBar1->setValue(0);
    Panel2->hide();
    if (SingleMode) {
        Label3->setText(Folder.CurrentFile + QStringLiteral("正在被旋转！"));
        // Only a single run reads the degree edit, after the status has already been set. A folder
        // run uses Angle as last set by an angle button or by an earlier ReadDegree; the edit is
        // disabled in batch mode.
        if (!ReadDegree())
            return;
        imgprc::C24BitMap scratch;
        const QString error = RotateFile(Angle, scratch, 1);
        if (!error.isEmpty()) {
            Label3->setText(Folder.CurrentFile + QStringLiteral("旋转失败！"));
            zz::ui::MessageBox(error, QStringLiteral("提示"));
            return;
        }
        suiProgressBar1->setValue(100);
        Label3->setText(QStringLiteral("图片") + Folder.SourceFolder + QStringLiteral("旋转完成！"));
        return;
    }
    QStringList leftOut;
    // Pictures whose names the listing could not use go into leftOut, and the tally starts with
    // them so that the end of the run can name them.
    const QStringList pictures = imgtools::ListPictures(Folder.SourceFolder, &leftOut);
    Folder.Count(pictures);
    tally_.Start(leftOut);
    IMG_INFO_IN job;
    job.strSrcDir = Folder.SourceFolder;
    job.strDstDir = OutDir;
    job.nAngle = Angle;
    job.Files = pictures;
    // Job must be filled before StartWorker, which hands Job to the worker.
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

void TForm1::SetWorkerInfo(const IMG_INFO_IN& job) {
    // Copies the job into Job, the only thing StartWorker gives the worker.
    Job = job;
}

void TForm1::StartWorker() {
    // Runs RotateThread on Job; each report the worker sends is handled by ShowRotateProgress.
    worker_->Start(RotateThread, Job, [this](const IMG_INFO_OUT& report) { ShowRotateProgress(report); });
}

} // namespace picrotate
