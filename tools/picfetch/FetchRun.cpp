#include "tools/picfetch/FetchRun.h"

#include "extlib/imgbridge/Binding.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/fs/RunTargets.h"
#include "platform/jpeg/JpegToBmp.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace picfetch {

namespace {

// How a name shows in a message: a name read from a database may be a whole paragraph.
QString Shown(const QString& name) {
    constexpr qsizetype kLongest = 40;
    if (name.isEmpty())
        return QStringLiteral("（空）");
    return name.size() > kLongest ? name.left(kLongest) + QStringLiteral("…") : name;
}

// One record's working files, in the run's private folder, removed when the record is done:
// a run over many records would otherwise fill the disk with them.
struct WorkFiles {
    QString bmp, jpg;
    WorkFiles(const QTemporaryDir& work, int record)
        : bmp(work.filePath(QStringLiteral("%1.bmp").arg(record))),
          jpg(work.filePath(QStringLiteral("%1.jpg").arg(record))) {}
    ~WorkFiles() {
        QFile::remove(bmp);
        QFile::remove(jpg);
    }
};

// Takes one photo out to output through the record's working files (a fresh pair for every
// record: a failed step can never hand on the last photo). Returns what went wrong, in words
// for the user ("" when the file was written); never a working file's path.
QString TakeOut(const QByteArray& photo, const WorkFiles& files, const QString& output,
                const imgbridge::Binding& bridge) {
    const QString noWorkFile = QStringLiteral("无法写入临时文件");
    const QString& bmp = files.bmp;
    const QString& jpg = files.jpg;
    try {
        if (photo.startsWith("BM")) {
            if (!zz::fs::WriteFileAtomic(bmp, photo))
                return noWorkFile;
            if (!bridge.Mix2(bmp, jpg))
                return QStringLiteral("相片不是有效的BMP图片");
            zz::jpeg::JpegFileToBmpFile(jpg, output);
        } else {
            if (!zz::fs::WriteFileAtomic(jpg, photo))
                return noWorkFile;
            zz::jpeg::JpegFileToBmpFile(jpg, bmp);
            // The picture decoded already: what can fail now is the file in the save folder.
            if (!bridge.Mix2(bmp, output))
                return QStringLiteral("无法写入文件“%1”").arg(Shown(QFileInfo(output).fileName()));
        }
    } catch (const std::exception& e) {
        return zz::ExceptionText(e);
    }
    return QString();
}

} // namespace

FetchResult FetchPhotoFiles(zz::ado::TCustomADODataSet& query, const FetchRequest& request,
                            const imgbridge::Binding& bridge, const std::function<void()>& status) {
    const QString folder = zz::text::FolderOfText(request.folder);
    const QString nameField = zz::text::Trim(request.nameField);
    const QString photoField = zz::text::Trim(request.photoField);
    zz::ado::TField& nameColumn = query.FieldByName(nameField);
    zz::ado::TField& photoColumn = query.FieldByName(photoField);
    const auto work = zz::fs::MakeWorkDir();
    if (!work)
        throw zz::Exception(QStringLiteral("无法建立临时文件夹"));

    FetchResult result;
    zz::fs::RunTargets targets;
    int record = 0;
    for (query.First(); !query.Eof(); query.Next(), ++record) {
        if (status)
            status();
        // A record that cannot be read or written costs only itself.
        QString name;
        QString failure;
        try {
            name = zz::text::Trim(nameColumn.AsString());
            const QByteArray photo = photoColumn.AsBytes();
            if (photo.size() < 2)
                continue;
            if (!zz::fs::IsOneFileName(name)) {
                result.unnamed << name;
                continue;
            }
            const QString output =
                folder + name + (photo.startsWith("BM") ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
            if (!targets.Claim(output)) {
                result.repeated << name;
                continue;
            }
            failure = TakeOut(photo, WorkFiles(*work, record), output, bridge);
        } catch (const std::exception& e) {
            failure = zz::ExceptionText(e);
        }
        if (!failure.isEmpty()) {
            result.failed << FetchFailure{name, failure};
            continue;
        }
        ++result.written;
    }
    return result;
}

QString FetchStatus(const FetchResult& result) {
    if (result.NotDone() == 0)
        return QStringLiteral("相片取出完成！共取出 %1 张相片。").arg(result.written);
    if (result.written == 0)
        return QStringLiteral("没有取出相片，%1 条记录的相片没有取出！").arg(result.NotDone());
    return QStringLiteral("取出 %1 张相片，%2 条记录的相片没有取出！")
        .arg(result.written)
        .arg(result.NotDone());
}

QString FetchReport(const FetchResult& result) {
    QStringList lines;
    const auto tell = [&lines](const QStringList& names, const QString& why) {
        if (names.isEmpty())
            return;
        QStringList shown;
        for (const QString& name : names)
            shown << Shown(name);
        lines << why.arg(names.size()).arg(zz::text::ShortList(shown));
    };
    if (!result.failed.isEmpty()) {
        QStringList failures;
        for (const FetchFailure& failure : result.failed)
            failures << QStringLiteral("“%1”：%2").arg(Shown(failure.name), failure.reason);
        lines << QStringLiteral("有 %1 条记录的相片无法取出：").arg(result.failed.size()) +
                     zz::text::ShortList(failures, QStringLiteral("\n"));
    }
    tell(result.unnamed, QStringLiteral("有 %1 条记录的命名字段不能用作文件名，没有取出相片：%2"));
    tell(result.repeated,
         QStringLiteral("有 %1 条记录与前面的记录同名，没有取出相片（本次取出的文件不会被覆盖）：%2"));
    return lines.join(u'\n');
}

} // namespace picfetch
