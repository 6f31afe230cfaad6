/*
 * The print-sheet data module. Its constructor hooks the working query's after-scroll event, so
 * every record move refreshes the main window's photo preview. WorkbookConnectionString turns a
 * chosen workbook into a temporary dBase table in the start folder and returns the connection
 * string built for that folder.
 */
#include "tools/printsheet/DM.h"

#include "platform/excel/Workbook.h"
#include "platform/fs/Files.h"
#include "platform/picture/PictureReader.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "tools/printsheet/MainFrm.h"
#include "tools/printsheet/PhotoNames.h"
#include "tools/printsheet/SetParamFrm.h"
#include "tools/printsheet/WorkbookToDbf.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>

namespace printsheet {

namespace {

// The preview is at most 100 pixels wide for a landscape photo and 150 high otherwise.
QSize PreviewSize(QSize photo) {
    const qint64 w = photo.width(), h = photo.height();
    // Worked numbers: a 600×400 photo gives 100×66, since 400·100/600 truncates to 66. A 400×600
    // photo gives 100×150. A square photo takes the 150-high branch.
    if (h < w)
        return QSize(100, int(h * 100 / w));
    return QSize(int(w * 150 / h), 150);
}

} // namespace

TDM::TDM() : framework::TDM(framework::ToolFiles::For(QStringLiteral("layt"))) {
    ADOQuery1->SetAfterScroll([this](zz::ado::TCustomADODataSet& dataSet) { ADOQuery1AfterScroll(dataSet); });
}

void TDM::ADOQuery1AfterScroll(zz::ado::TCustomADODataSet& dataSet) {
    if (MainFrm == nullptr || !MainFrm->DataOpened || MainFrm->cbPicField->currentText().isEmpty())
        return;
    QLabel* image = MainFrm->Image1;
    // The preview is hidden before any early return, so a record without a loadable photo never
    // leaves the previous record's photo on show.
    image->hide();
    const zz::ado::TField* field = dataSet.FindField(MainFrm->cbPicField->currentText());
    if (field == nullptr || dataSet.IsEmpty())
        return;
    const QString name = field->AsString();
    // The value names one photo of the source folder, nothing elsewhere.
    if (name.contains(u'/') || name.contains(QChar(0)))
        return;
    // Found as the designed system found it, letter case ignored.
    const QString folder = zz::text::FolderOfText(MainFrm->Setting.srcPath);
    // The extension comes from the settings with its spaces trimmed; an empty result means no file
    // matched.
    const QString file = zz::fs::FindNoCase(folder, name + u'.' + zz::text::Trim(MainFrm->Setting.srcExt));
    if (file.isEmpty() || !QFileInfo(folder + file).isFile())
        return;
    QImage photo;
    try {
        photo = zz::picture::ReadPicture(folder + file);
    } catch (const zz::Exception&) {
        return;
    }
    image->setFixedSize(PreviewSize(photo.size()));
    image->setPixmap(QPixmap::fromImage(photo));
    image->show();
}

std::optional<QString> TDM::WorkbookConnectionString(const QString& path) {
    const QString chosen = zz::text::Trim(path);
    if (!QFileInfo(chosen).isFile())
        return std::nullopt;
    const QString dbf = StartFile(QStringLiteral("tempxls.dbf"));
    // Deletes the table left by any earlier workbook before the new one is written.
    QFile::remove(dbf);
    const zz::excel::Workbook book(chosen);
    // The header flag is false whenever the settings window does not exist.
    SaveSheetAsDbf(book, dbf, SetParamFrm != nullptr && SetParamFrm->chbAddFields->isChecked());
    return framework::FoxProConnectionString(StartDir);
}

} // namespace printsheet
