#include "tools/picfetch/FetchRun.h"

#include "extlib/imgbridge/Binding.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/jpeg/JpegToBmp.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace picfetch {

namespace {

constexpr int namesShown = 5;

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
    int record = 0;
    for (query.First(); !query.Eof(); query.Next(), ++record) {
        if (status)
            status();
        const QString name = zz::text::Trim(query.FieldByName(nameField).AsString());
        const QByteArray photo = query.FieldByName(photoField).AsBytes();
        if (photo.size() < 2)
            continue;
        if (!zz::fs::IsOneFileName(name)) {
            if (result.skippedNames.size() < namesShown)
                result.skippedNames << name;
            ++result.skipped;
            continue;
        }
        // A fresh pair for every record: a failed step can never hand on the last photo.
        const QString bmp = work->filePath(QStringLiteral("%1.bmp").arg(record));
        const QString jpg = work->filePath(QStringLiteral("%1.jpg").arg(record));
        const QString output =
            folder + name + (photo.startsWith("BM") ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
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

} // namespace picfetch
