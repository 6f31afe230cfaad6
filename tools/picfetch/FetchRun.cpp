#include "tools/picfetch/FetchRun.h"

#include "extlib/imgbridge/Binding.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "tools/picfetch/JpegToBmp.h"

#include <QFile>
#include <QTemporaryDir>

namespace picfetch {

namespace {

constexpr int namesShown = 5;

// Working files live in the run's private folder: a plain write is enough.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw zz::Exception(QStringLiteral("无法写入临时文件"));
}

} // namespace

bool IsSafeFileName(const QString& value) {
    return !value.contains(u'/') && !value.contains(QChar(0)) && value != QLatin1String(".") &&
           value != QLatin1String("..");
}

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
        if (!IsSafeFileName(name)) {
            if (result.skippedNames.size() < namesShown)
                result.skippedNames << name;
            ++result.skipped;
            continue;
        }
        // A fresh pair for every record: a failed step can never hand on the last photo.
        const QString bmp = work->filePath(QStringLiteral("%1.bmp").arg(record));
        const QString jpg = work->filePath(QStringLiteral("%1.jpg").arg(record));
        QString failure;
        try {
            if (photo.startsWith("BM")) {
                WriteBytes(bmp, photo);
                if (bridge.Mix2(bmp, jpg))
                    JpegFileToBmpFile(jpg, folder + name + QStringLiteral(".bmp"));
                else
                    failure = QStringLiteral("图片转换失败");
            } else {
                WriteBytes(jpg, photo);
                JpegFileToBmpFile(jpg, bmp);
                if (!bridge.Mix2(bmp, folder + name + QStringLiteral(".jpg")))
                    failure = QStringLiteral("图片转换失败");
            }
        } catch (const zz::Exception& e) {
            failure = e.message();
        }
        if (!failure.isEmpty())
            throw zz::Exception(QStringLiteral("“%1”的相片无法取出，取相片在此停止：%2").arg(name, failure));
        ++result.written;
    }
    return result;
}

} // namespace picfetch
