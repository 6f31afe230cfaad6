#include "tools/picfetch/FetchRun.h"

#include "extlib/imgbridge/Binding.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/fs/RunTargets.h"
#include "platform/jpeg/JpegToBmp.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace picfetch {

namespace {

// Takes one photo out to output through the run's working files bmp and jpg. Returns what went
// wrong, in words for the user ("" when the file was written); never a working file's path.
QString TakeOut(const QByteArray& photo, const QString& bmp, const QString& jpg, const QString& output,
                const imgbridge::Binding& bridge) {
    const QString noWorkFile = QStringLiteral("无法写入临时文件");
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
                return QStringLiteral("无法写入文件“%1”").arg(QFileInfo(output).fileName());
        }
    } catch (const zz::Exception& e) {
        return e.message();
    }
    return QString();
}

} // namespace

FetchResult FetchPhotoFiles(zz::ado::TCustomADODataSet& query, const FetchRequest& request,
                            const imgbridge::Binding& bridge, const std::function<void()>& status) {
    const QString folder = zz::fs::WithSlash(zz::text::Trim(request.folder));
    const QString nameField = zz::text::Trim(request.nameField);
    const QString photoField = zz::text::Trim(request.photoField);
    const auto work = zz::fs::MakeWorkDir();
    if (!work)
        throw zz::Exception(QStringLiteral("无法建立临时文件夹"));

    FetchResult result;
    zz::fs::RunTargets targets;
    int record = 0;
    for (query.First(); !query.Eof(); query.Next(), ++record) {
        if (status)
            status();
        const QString name = zz::text::Trim(query.FieldByName(nameField).AsString());
        const QByteArray photo = query.FieldByName(photoField).AsBytes();
        if (photo.size() < 2)
            continue;
        if (!zz::fs::IsOneFileName(name)) {
            result.unnamed << name;
            continue;
        }
        // A fresh pair for every record: a failed step can never hand on the last photo.
        const QString bmp = work->filePath(QStringLiteral("%1.bmp").arg(record));
        const QString jpg = work->filePath(QStringLiteral("%1.jpg").arg(record));
        const QString output =
            folder + name + (photo.startsWith("BM") ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
        if (!targets.Claim(output)) {
            result.repeated << name;
            continue;
        }
        const QString failure = TakeOut(photo, bmp, jpg, output, bridge);
        // Done with; a run over many records would otherwise fill the disk with them.
        QFile::remove(bmp);
        QFile::remove(jpg);
        if (!failure.isEmpty())
            throw zz::Exception(QStringLiteral("“%1”的相片无法取出，取相片在此停止：%2").arg(name, failure));
        ++result.written;
    }
    return result;
}

QString FetchStatus(const FetchResult& result) {
    if (result.NotDone() == 0 && result.written > 0)
        return QStringLiteral("相片取出完成！");
    if (result.written == 0)
        return result.NotDone() == 0
                   ? QStringLiteral("没有取出相片！")
                   : QStringLiteral("没有取出相片，%1 条记录的相片没有取出！").arg(result.NotDone());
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
            shown << (name.isEmpty() ? QStringLiteral("（空）") : name);
        lines << why.arg(names.size()).arg(zz::text::ShortList(shown));
    };
    tell(result.unnamed, QStringLiteral("有 %1 条记录的命名字段不能用作文件名，没有取出相片：%2"));
    tell(result.repeated,
         QStringLiteral("有 %1 条记录与前面的记录同名，没有取出相片（本次取出的文件不会被覆盖）：%2"));
    return lines.join(u'\n');
}

} // namespace picfetch
