#include "tools/picload/Form5.h"

#include "framework/DataModule.h"
#include "framework/DirFrm.h"
#include "platform/app/Program.h"
#include "platform/fs/Folders.h"
#include "platform/jpeg/PhotoPicture.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "tools/picload/ImportRun.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace picload {

using framework::DM;
using zz::text::Trim;

TForm5* Form5 = nullptr;

namespace {

const QString kPathCaption = QStringLiteral("像片目录:");

// The shared panel with the import tool's differences: a FoxPro folder opens no table until
// the user picks one, the wait for the data link dialog starts before the dialog is prepared,
// and a change of table is the main window's own.
class TImportPanel final : public framework::TDataPanel {
public:
    explicit TImportPanel(QWidget* parent) : framework::TDataPanel(QStringLiteral("产生数据集合"), parent) {
        foxProOpensChosenTable = false;
        waitBeforeDataLink = true;
    }
    void cbTableNameChange() override { Form5->cbTableNameChange(); }
};

QComboBox* EditableList(QWidget* parent, const QStringList& items = {}) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setMinimumWidth(160);
    box->addItems(items);
    return box;
}

int Ask(const QString& text) {
    return zz::ui::SkinnedDialog(QStringLiteral("提示框"), text,
                                 {QStringLiteral("确定"), QStringLiteral("取消")}, zz::ui::Icon::Warning);
}

void Tell(const QString& text) {
    zz::ui::MessageBox(text, QStringLiteral("提示"), zz::ui::Buttons::Ok, zz::ui::Icon::Information);
}

} // namespace

TForm5::TForm5() {
    Form5 = this;
    setWindowTitle(QStringLiteral("像片导入"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    panel = new TImportPanel(central);
    suiButton3 = panel->suiButton1;
    suiButton1 = new QPushButton(QStringLiteral("选择像片路径"), central);
    lblPath = new QLabel(kPathCaption, central);
    lblPath->setWordWrap(true);
    cbPicKind = EditableList(central, {QStringLiteral("jpg"), QStringLiteral("bmp")});
    cbPicKind->setMinimumWidth(80);
    cbPicKind->setEditText(QStringLiteral("jpg"));
    cbID = EditableList(central);
    cbPic = EditableList(central);
    suiButton2 = new QPushButton(QStringLiteral("确定"), central);
    suiProgressBar1 = new QProgressBar(central);
    suiProgressBar1->setRange(0, 100);
    suiProgressBar1->setValue(0);
    suiProgressBar1->setTextVisible(true);
    suiDBImage1 = new QLabel(central);
    suiDBImage1->setFixedSize(150, 200);
    suiDBImage1->setFrameShape(QFrame::StyledPanel);
    suiDBImage1->setScaledContents(true);
    InfoLabl = new QLabel(central);

    auto* photos = new QGroupBox(central);
    auto* grid = new QGridLayout(photos);
    grid->addWidget(suiButton1, 0, 0, 1, 2);
    grid->addWidget(lblPath, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("像片类型"), photos), 2, 0);
    grid->addWidget(cbPicKind, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("像片名称字段"), photos), 3, 0, 1, 2);
    grid->addWidget(cbID, 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("像片导入字段"), photos), 5, 0, 1, 2);
    grid->addWidget(cbPic, 6, 0, 1, 2);
    grid->addWidget(suiButton2, 7, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("像片信息"), photos), 8, 0, 1, 2);
    grid->addWidget(suiDBImage1, 9, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(InfoLabl, 10, 0, 1, 2, Qt::AlignHCenter);
    grid->setRowStretch(11, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addWidget(photos);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top, 1);
    layout->addWidget(suiProgressBar1);
    resize(900, 600);

    panel->SetFieldLists({{cbID, cbPic}, {}, {cbID, cbPic}});
    zz::ui::OnClick(suiButton1, this, [this] { suiButton1Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
    zz::ui::On(cbPic, &QComboBox::activated, this, [this](int) { cbPicSelect(); });
    zz::ui::On(panel->DBGrid1, &QAbstractItemView::clicked, this,
               [this](const QModelIndex&) { DBGrid1CellClick(); });

    ExeDir = zz::fs::ProgramDir();
}

void TForm5::suiButton1Click() {
    // The folder dialog is created after this window: its receiver is set where it is used.
    dirFrm->SetReceiver(QStringLiteral("path3"), [this](const QString& folder) { lblPath->setText(folder); });
    dirFrm->Target = QStringLiteral("path3");
    zz::ui::prompter().ShowModal(*dirFrm);
    PhotoFolder = lblPath->text();
}

void TForm5::suiButton2Click() {
    zz::ado::TADOQuery& query = *DM->ADOQuery1;
    if (!query.Active())
        return;
    if (Trim(panel->cbTableName->currentText()).isEmpty() || Trim(cbID->currentText()).isEmpty() ||
        Trim(cbPic->currentText()).isEmpty())
        return;
    const StoreMode mode = query.FieldByName(cbPic->currentText()).DataType() == zz::ado::FieldType::Blob
                               ? StoreMode::Picture
                               : StoreMode::Path;
    // Without a chosen folder the run would list the program's current folder.
    if (Trim(PhotoFolder).isEmpty() || PhotoFolder == kPathCaption) {
        zz::ui::SkinnedDialog(QStringLiteral("提示框"), QStringLiteral("请先选择像片路径!"),
                              {QStringLiteral("确定")});
        return;
    }
    const QString question = mode == StoreMode::Picture ? QStringLiteral("是否向%1字段中录入像片信息?")
                                                        : QStringLiteral("是否向%1字段中录入像片存放路径?");
    if (Ask(question.arg(cbPic->currentText())) != 1)
        return;
    running_ = true;
    closeAsked_ = false;
    const auto done = qScopeGuard([this] {
        running_ = false;
        if (closeAsked_)
            close();
    });
    const ImportResult result = ImportPhotos(
        query, {cbID->currentText(), cbPic->currentText(), PhotoFolder, cbPicKind->currentText(), mode},
        bridge_.Get(),
        [this](int position) {
            suiProgressBar1->setValue(position);
            // The window repaints between photos (where the question box was too), and takes no
            // input: a click could start another run inside this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [this] { return closeAsked_; });
    // A later copy is starting: no question holds this one open.
    if (!closeAsked_)
        Ask(ImportReport(result));
}

bool TForm5::event(QEvent* event) {
    // A later copy of the program asks this one to close: the run stops after its current
    // photo, keeping what it stored, and the window closes as the run ends.
    if (event->type() == zz::app::CloseRequestEvent() && running_) {
        closeAsked_ = true;
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

void TForm5::closeEvent(QCloseEvent* event) {
    // The window goes on drawing during a run; closing it then would pull the run's window away.
    if (running_)
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

void TForm5::cbPicSelect() {
    if (!DM->ADOQuery1->Active())
        return;
    if (Trim(cbPic->currentText()).isEmpty()) {
        Tell(QStringLiteral("你没有选择字段"));
        PicFieldChosen = 0;
    } else if (DM->ADOQuery1->FieldByName(cbPic->currentText()).DataType() == zz::ado::FieldType::Blob) {
        PicFieldChosen = 1;
    } else {
        Tell(QStringLiteral("你选择字段的字段不是Image字段"));
        PicFieldChosen = 0;
    }
}

void TForm5::DBGrid1CellClick() {
    InfoLabl->clear();
    if (!DM->ADOQuery1->Active())
        return;
    if (PicFieldChosen == 0 || Trim(cbPic->currentText()).isEmpty()) {
        Tell(QStringLiteral("你没有选择字段或者选择的字段不是Image字段"));
        return;
    }
    const QByteArray photo = DM->ADOQuery1->FieldByName(cbPic->currentText()).AsBytes();
    if (photo.isEmpty()) {
        InfoLabl->setText(QStringLiteral("没有图片艾"));
        return;
    }
    // A value that is neither a BMP nor a JPEG photo is told; the preview keeps its picture.
    const QImage picture = zz::jpeg::PhotoPicture(photo);
    if (picture.isNull())
        throw zz::Exception(QStringLiteral("这条记录的像片不是有效的BMP或JPEG图片"));
    suiDBImage1->setPixmap(QPixmap::fromImage(picture));
}

void TForm5::cbTableNameChange() {
    const QString table = panel->cbTableName->currentText();
    if (Trim(table).isEmpty())
        return;
    suiDBImage1->clear(); // the preview no longer belongs to a column
    // A text that names no table fails here, before the lists and the working query change.
    zz::ado::TADOConnection* connection = DM->ADOTable1->Connection();
    if (connection == nullptr || connection->FindTableName(table).isEmpty())
        throw zz::Exception(QStringLiteral("没有名为“%1”的数据表").arg(Trim(table)));
    cbID->setEditText(QString());
    cbPic->setEditText(QString());
    PicFieldChosen = 0;
    panel->framework::TDataPanel::cbTableNameChange();
}

} // namespace picload
