#include "tools/printsheet/GenerationRun.h"

#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

#include <QFile>
#include <QTemporaryDir>
#include <utility>

namespace printsheet {
namespace {

// The working copies of one run's photos, each under a name of its own in a private folder
// that goes with the object. The copies of the people on the open sheet stay until it is
// closed: a person who fails half way is taken off by drawing the sheet again from them.
class PhotoCopies {
public:
    PhotoCopies() : work_(zz::fs::MakeWorkDir()) {
        if (!work_)
            throw zz::Exception(QStringLiteral("无法建立临时文件夹，生成在此停止。"));
    }

    // A copy of the photo at source (whose file name is shownName) through the conversion
    // library, as person number p; the copy keeps the photo's type in its name. Raises
    // PhotoUnreadable when the library cannot convert the photo.
    QString Make(const QString& source, const QString& shownName, qint64 p,
                 const imgbridge::Binding& bridge) {
        const QString copy =
            work_->filePath(QStringLiteral("%1.%2").arg(p).arg(imgprc::ExtractExt(shownName)));
        const bool reserved =
            zz::fs::CreateNewFile(QFile::encodeName(copy).toStdString(), [](int) { return true; });
        if (!reserved)
            throw zz::Exception(QStringLiteral("无法为相片“%1”建立临时文件").arg(shownName));
        if (!bridge.Mix2(source, copy)) {
            QFile::remove(copy);
            throw PhotoUnreadable(QStringLiteral("相片“%1”无法读取").arg(shownName));
        }
        made_ << copy;
        return copy;
    }

    // Removes one copy: its person is not on the sheet.
    void Remove(const QString& copy) {
        QFile::remove(copy);
        made_.removeOne(copy);
    }

    // Removes every copy: no sheet that holds them is open.
    void RemoveAll() {
        for (const QString& copy : std::exchange(made_, {}))
            QFile::remove(copy);
    }

private:
    std::unique_ptr<QTemporaryDir> work_;
    QStringList made_;
};

// What a person's photo came to.
enum class Outcome { Placed, Missing, Unreadable, Failed };

// Our own messages already name the photo; any other failure gets the photo's name in front.
QString Reason(const std::exception& e, const QString& shownName) {
    const QString text = zz::ExceptionText(e);
    if (dynamic_cast<const zz::Exception*>(&e) != nullptr)
        return text;
    return QStringLiteral("相片“%1”：%2").arg(shownName, text);
}

// Places the copies of person p (1-based) of persons. A photo that cannot be read goes to
// result.unreadable; anything else that fails for this person goes to result.failed, naming
// the photo. Either way nothing of the person stays on the sheet and the next person takes the
// same slots.
Outcome PlacePerson(SheetRun& sheets, PhotoCopies& copies, const RunParts& parts, const QString& source,
                    const QString& shownName, qint64 p, qint64 persons, const QString& caption,
                    const QString& personSheet, RunResult& result) {
    const setting& s = parts.Setting;
    Slot slot;
    slot.mode = qint64(s.rows) * s.cols == s.copies ? 1 : 0;
    slot.photoName = shownName;
    slot.total = persons * s.copies;
    slot.caption = caption;
    slot.personSheet = personSheet;
    try {
        slot.photo = copies.Make(source, shownName, p, parts.bridge);
        for (int a = 1; a <= s.copies; ++a) {
            slot.index = (p - 1) * s.copies + a;
            ComposeSlot(sheets, slot);
        }
        KeepPerson(sheets);
        if (!sheets.open)
            copies.RemoveAll();
        return Outcome::Placed;
    } catch (const std::exception& e) {
        DropPerson(sheets);
        if (!slot.photo.isEmpty())
            copies.Remove(slot.photo);
        if (!sheets.open)
            copies.RemoveAll();
        if (dynamic_cast<const PhotoUnreadable*>(&e) != nullptr) {
            result.unreadable << shownName;
            return Outcome::Unreadable;
        }
        result.failed << Reason(e, shownName);
        return Outcome::Failed;
    }
}

// Runs the people of a run through place, then saves the last sheet, also when a failure that
// is not one person's ends the run.
void ComposeAll(SheetRun& sheets, RunResult& result, const std::function<void()>& place) {
    try {
        place();
    } catch (...) {
        FinishSheet(sheets);
        throw;
    }
    FinishSheet(sheets);
    result.passedOver = sheets.passedOver;
    result.unsaved = sheets.unsaved;
}

void Progress(const RunParts& parts, qint64 done, qint64 total) {
    if (parts.progress)
        parts.progress(done, total);
}

} // namespace

RunResult ComposeFromDatabase(zz::ado::TCustomADODataSet& query, const NamingRule& rule,
                              const QStringList& captionFields, const PhotoFolder& photos, int persons,
                              const RunParts& parts, const std::function<void(const QString&)>& notFound) {
    RunResult result;
    result.planned = query.RecordCount();
    SheetRun sheets{parts.library, parts.Setting, parts.destFolder};
    sheets.targets.AddSources(photos.Folder(), photos.Files());
    PhotoCopies copies;
    ComposeAll(sheets, result, [&] {
        qint64 done = 0;
        for (query.First(); !query.Eof();) {
            const QString name = PhotoName(query, rule);
            const QString caption = Caption(query, captionFields);
            const QString file = photos.Find(name);
            Outcome outcome = Outcome::Missing;
            if (!file.isEmpty())
                outcome = PlacePerson(sheets, copies, parts, photos.Folder() + file, file, result.taken + 1,
                                      persons, caption,
                                      QStringLiteral("MV") + name + u'.' + parts.Setting.srcExt, result);
            if (outcome == Outcome::Placed)
                ++result.taken;
            if (outcome == Outcome::Missing) {
                ++result.notFound;
                notFound(name);
            }
            query.Next();
            Progress(parts, ++done, result.planned);
        }
    });
    return result;
}

RunResult ComposeFromFiles(const QString& folder, const QStringList& files, const RunParts& parts) {
    RunResult result;
    result.planned = int(files.size());
    SheetRun sheets{parts.library, parts.Setting, parts.destFolder};
    sheets.targets.AddSources(folder, files);
    PhotoCopies copies;
    ComposeAll(sheets, result, [&] {
        qint64 done = 0;
        for (const QString& file : files) {
            const qsizetype dot = file.lastIndexOf(u'.');
            if (PlacePerson(sheets, copies, parts, folder + file, file, result.taken + 1, files.size(),
                            dot < 0 ? QString() : file.left(dot), QStringLiteral("MV") + file,
                            result) == Outcome::Placed)
                ++result.taken;
            Progress(parts, ++done, files.size());
        }
    });
    return result;
}

bool PlacedNobody(const RunResult& result) {
    return result.planned > 0 && result.taken == 0;
}

QString SummaryText(const RunResult& result) {
    QString text =
        QStringLiteral("%1\r\n计划取出相片 %2 张\r\n实际取出相片 %3 张,\r\n还有 %4 张未找到相应的相片！")
            .arg(PlacedNobody(result) ? QStringLiteral("没有相片放入版面!") : QStringLiteral("照片处理完成!"))
            .arg(result.planned)
            .arg(result.taken)
            .arg(result.notFound);
    if (!result.unreadable.isEmpty())
        text += QStringLiteral("\r\n另有 %1 张相片无法读取！").arg(result.unreadable.size());
    if (!result.failed.isEmpty())
        text += QStringLiteral("\r\n另有 %1 人未能放入版面！").arg(result.failed.size());
    return text;
}

QString EndStatus(const RunResult& result) {
    if (PlacedNobody(result))
        return QStringLiteral("没有相片放入版面，%1 人未能放入！！！").arg(result.planned);
    return QStringLiteral("相片生成完成！！！");
}

QString EndMessage(const RunResult& result, const QStringList& unusable) {
    const std::pair<QString, const QStringList&> kinds[] = {
        {QStringLiteral("无法读取或转换的相片"), result.unreadable},
        {QStringLiteral("未能生成版面的人员"), result.failed},
        {QStringLiteral("%1而未处理的文件").arg(zz::fs::kUndecodableName), unusable},
        {QStringLiteral("与原始相片同名而未使用的版面名称"), result.passedOver},
        {QStringLiteral("无法保存的版面"), result.unsaved}};
    QStringList lines;
    for (const auto& [kind, names] : kinds)
        if (!names.isEmpty())
            lines << QStringLiteral("%1（%2 个）：%3")
                         .arg(kind)
                         .arg(names.size())
                         .arg(zz::text::ShortList(names, QStringLiteral("；")));
    if (lines.isEmpty())
        return {};
    lines.prepend(QStringLiteral("已放入版面 %1 人，未能放入 %2 人。")
                      .arg(result.taken)
                      .arg(result.planned - result.taken));
    return lines.join(u'\n');
}

} // namespace printsheet
