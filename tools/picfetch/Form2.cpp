/*
 * Builds the fetch window: a data panel on the left and, on the right, the naming and photo column
 * choices, the "确定" button and a preview label. "确定" checks that both columns are chosen and opens
 * the save-folder dialog modally. That dialog sets SavePath and calls FetchPhotos, which checks
 * the save folder, the open query and the photo column's type before handing the run to
 * FetchPhotoFiles and then shows its status line and report. Clicking a grid row previews that
 * row's photo. The constructor sets the global Form2, which is how the dialog reaches this window.
 */
#include "tools/picfetch/Form2.h"

#include "framework/DataModule.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/jpeg/PhotoPicture.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"
#include "tools/picfetch/FetchRun.h"
#include "tools/picfetch/Form5.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

namespace picfetch {

using framework::DM;
using zz::text::Trim;

// Set by the constructor; the save-folder dialog reads SavePath into this window and starts the
// run through it.
TForm2* Form2 = nullptr;

namespace {
// Editable, so a column name can be typed as well as picked; both column lists are built this way.
QComboBox* FieldList(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setMinimumWidth(160);
    return box;
}
} // namespace

TForm2::TForm2() {
    Form2 = this;
    setWindowTitle(QStringLiteral("按数据库字段取相片"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    panel = new framework::TDataPanel(QStringLiteral("产生数据范围"), central);
    cbName1 = FieldList(central);
    cbImage = FieldList(central);
    suiButton2 = new QPushButton(QStringLiteral("确定"), central);
    suiDBImage1 = new QLabel(central);
    // With scaled contents, every photo is stretched to exactly 150 x 200, whatever its own
    // proportions.
    suiDBImage1->setFixedSize(150, 200);
    suiDBImage1->setFrameShape(QFrame::StyledPanel);
    suiDBImage1->setScaledContents(true);

    auto* choices = new QGroupBox(central);
    auto* grid = new QGridLayout(choices);
    grid->addWidget(new QLabel(QStringLiteral("相片命名字段"), choices), 0, 0);
    grid->addWidget(cbName1, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("相片保存字段"), choices), 2, 0);
    grid->addWidget(cbImage, 3, 0);
    grid->addWidget(suiButton2, 4, 0);
    grid->addWidget(suiDBImage1, 5, 0, Qt::AlignHCenter);
    grid->setRowStretch(6, 1);
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(panel, 1);
    layout->addWidget(choices);
    resize(900, 560);

    panel->SetFieldLists({{cbName1, cbImage}, {}, {cbName1, cbImage}});
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
    zz::ui::On(panel->DBGrid1, &QAbstractItemView::clicked, this,
               [this](const QModelIndex&) { DBGrid1CellClick(); });

    ExeDir = zz::fs::ProgramDir();
}

// Only checks that the two texts are not blank once trimmed; an unknown column name gets through
// here and is met only when the run starts.
void TForm2::suiButton2Click() {
    if (Trim(cbName1->currentText()).isEmpty()) {
        zz::ui::MessageBox(QStringLiteral("请选择数据库中的命名字段！"), QStringLiteral("提示"));
        return;
    }
    if (Trim(cbImage->currentText()).isEmpty()) {
        zz::ui::MessageBox(QStringLiteral("请选择数据库中的相片保存字段！"), QStringLiteral("提示"));
        return;
    }
    // The run itself starts from the dialog's "确定", not from here.
    zz::ui::prompter().ShowModal(*Form5);
}

void TForm2::FetchPhotos() {
    // The dialog's edit starts as a single space, so a path left untouched trims to empty and
    // stops here.
    if (Trim(SavePath).isEmpty()) {
        zz::ui::MessageBox(QStringLiteral("保存路径不能为空，请在设置里选择保存路径！"),
                           QStringLiteral("提示"));
        return;
    }
    zz::ado::TADOQuery& query = *DM->ADOQuery1;
    if (!query.Active()) {
        zz::ui::SkinnedDialog(QStringLiteral("suiDialog"), QStringLiteral("请连接数据源!!"),
                              {QStringLiteral("OK")});
        return;
    }
    // A folder that cannot take the files is told before the run, not at its first record.
    const QString folder = zz::text::FolderOfText(SavePath);
    // FolderOfText adds a closing "/" when missing, so "D:/photos" is checked, and shown, as
    // "D:/photos/".
    if (!QFileInfo(folder).isDir()) {
        zz::ui::MessageBox(QStringLiteral("保存路径“%1”不存在，请重新选择保存路径！").arg(folder),
                           QStringLiteral("提示"));
        return;
    }
    if (!zz::fs::CanCreateFileIn(folder)) {
        zz::ui::MessageBox(QStringLiteral("保存路径“%1”不能写入文件，请重新选择保存路径！").arg(folder),
                           QStringLiteral("提示"));
        return;
    }
    const QString photoField = Trim(cbImage->currentText());
    // Only a Blob column is accepted; a text or number column is refused once here instead of
    // failing at every record.
    if (query.FieldByName(photoField).DataType() != zz::ado::FieldType::Blob) {
        zz::ui::MessageBox(QStringLiteral("相片保存字段“%1”不是图像字段，无法取出相片！").arg(photoField),
                           QStringLiteral("提示"));
        return;
    }
    // The naming column goes in as typed and FetchPhotoFiles trims both column names; an unknown
    // naming column raises zz::Exception from it before anything is written.
    const FetchResult result =
        FetchPhotoFiles(query, {cbName1->currentText(), photoField, SavePath}, bridge_.Get(), [this] {
            // Called before each record; repaint draws the label at once, since the run holds the
            // window's thread until it returns.
            panel->lblState->setText(QStringLiteral("正在取照片......"));
            panel->lblState->repaint();
        });
    // The "working" text is replaced by the summary; the report box appears only when some record
    // was left out.
    panel->lblState->setText(FetchStatus(result));
    const QString report = FetchReport(result);
    if (!report.isEmpty())
        zz::ui::MessageBox(report, QStringLiteral("提示"));
}

void TForm2::DBGrid1CellClick() {
    // Warns on every row click while no photo column is chosen; a closed query is passed over
    // silently.
    if (Trim(cbImage->currentText()).isEmpty()) {
        zz::ui::MessageBox(QStringLiteral("请选择图像存储字段"), QStringLiteral("提示"));
        return;
    }
    if (!DM->ADOQuery1->Active())
        return;
    // A value that is neither a BMP nor a JPEG photo (an empty one too) keeps the old picture.
    const QImage picture =
        zz::jpeg::PhotoPicture(DM->ADOQuery1->FieldByName(cbImage->currentText()).AsBytes());
    if (!picture.isNull())
        suiDBImage1->setPixmap(QPixmap::fromImage(picture));
}

} // namespace picfetch
