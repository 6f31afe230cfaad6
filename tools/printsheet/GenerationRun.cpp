#include "tools/printsheet/GenerationRun.h"

#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/text/Exception.h"

#include <QFile>
#include <QTemporaryDir>

namespace printsheet {
namespace {

// The working copies of one run's photos, each under a name of its own in a private folder
// that goes with the object.
class PhotoCopies {
public:
    PhotoCopies() : work_(zz::fs::MakeWorkDir()) {
        if (!work_)
            throw zz::Exception(QStringLiteral("无法建立临时文件夹，生成在此停止。"));
    }

    // A copy of the photo at source (whose file name is shownName) through the conversion
    // library, as person number p; the copy keeps the photo's type in its name.
    QString Make(const QString& source, const QString& shownName, qint64 p,
                 const imgbridge::Binding& bridge) {
        const QString copy =
            work_->filePath(QStringLiteral("%1.%2").arg(p).arg(imgprc::ExtractExt(shownName)));
        const bool reserved =
            zz::fs::CreateNewFile(QFile::encodeName(copy).toStdString(), [](int) { return true; });
        if (!reserved || !bridge.Mix2(source, copy)) {
            QFile::remove(copy);
            throw zz::Exception(QStringLiteral("相片“%1”无法读取，生成在此停止。").arg(shownName));
        }
        return copy;
    }

private:
    std::unique_ptr<QTemporaryDir> work_;
};

// Places the copies of person p (1-based) of persons, then drops the working copy (a failure
// leaves it to the run's folder, which goes with the run).
void PlacePerson(SheetRun& sheets, PhotoCopies& copies, const RunParts& parts, const QString& source,
                 const QString& shownName, qint64 p, qint64 persons, const QString& caption,
                 const QString& personSheet) {
    const setting& s = parts.Setting;
    Slot slot;
    slot.mode = qint64(s.rows) * s.cols == s.copies ? 1 : 0;
    slot.photo = copies.Make(source, shownName, p, parts.bridge);
    slot.photoName = shownName;
    slot.total = persons * s.copies;
    slot.caption = caption;
    slot.personSheet = personSheet;
    for (int a = 1; a <= s.copies; ++a) {
        slot.index = (p - 1) * s.copies + a;
        ComposeSlot(sheets, slot);
    }
    QFile::remove(slot.photo);
}

void Progress(const RunParts& parts, qint64 done, qint64 total) {
    if (parts.progress)
        parts.progress(done, total);
}

} // namespace

DatabaseResult ComposeFromDatabase(zz::ado::TCustomADODataSet& query, const NamingRule& rule,
                                   const QStringList& captionFields, const PhotoFolder& photos, int persons,
                                   const RunParts& parts,
                                   const std::function<void(const QString&)>& notFound) {
    DatabaseResult result;
    result.planned = query.RecordCount();
    SheetRun sheets{parts.library, parts.Setting, parts.destFolder};
    PhotoCopies copies;
    qint64 found = 0, done = 0;
    for (query.First(); !query.Eof();) {
        const QString name = PhotoName(query, rule);
        const QString caption = Caption(query, captionFields);
        const QString file = photos.Find(name);
        if (!file.isEmpty()) {
            ++found;
            PlacePerson(sheets, copies, parts, photos.Folder() + file, file, found, persons, caption,
                        QStringLiteral("MV") + name + u'.' + parts.Setting.srcExt);
            ++result.taken;
        } else {
            ++result.notFound;
            notFound(name);
        }
        query.Next();
        Progress(parts, ++done, result.planned);
    }
    FinishSheet(sheets);
    return result;
}

void ComposeFromFiles(const QString& folder, const QStringList& files, const RunParts& parts) {
    SheetRun sheets{parts.library, parts.Setting, parts.destFolder};
    PhotoCopies copies;
    qint64 done = 0;
    for (const QString& file : files) {
        const qsizetype dot = file.lastIndexOf(u'.');
        ++done;
        PlacePerson(sheets, copies, parts, folder + file, file, done, files.size(),
                    dot < 0 ? QString() : file.left(dot), QStringLiteral("MV") + file);
        Progress(parts, done, files.size());
    }
    FinishSheet(sheets);
}

QString SummaryText(const DatabaseResult& result) {
    return QStringLiteral(
               "照片处理完成!\r\n计划取出相片 %1 张\r\n实际取出相片 %2 张,\r\n还有 %3 张未找到相应的相片！")
        .arg(result.planned)
        .arg(result.taken)
        .arg(result.notFound);
}

} // namespace printsheet
