#include "tools/picload/ImportRun.h"

#include "extlib/imgbridge/Binding.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/fs/Files.h"
#include "platform/jpeg/JpegImage.h"
#include "platform/jpeg/JpegToBmp.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

namespace picload {

namespace {

// One photo's working files, in the run's private folder, removed when the photo is done.
struct WorkFiles {
    QString bitmap; // a JPEG photo decoded
    QString jpeg;   // what the conversion library wrote
    QString stored; // that JPEG decoded: the picture the column receives
    WorkFiles(const QTemporaryDir& work, int photo)
        : bitmap(work.filePath(QStringLiteral("%1.bmp").arg(photo))),
          jpeg(work.filePath(QStringLiteral("%1.jpg").arg(photo))),
          stored(work.filePath(QStringLiteral("%1-stored.bmp").arg(photo))) {}
    ~WorkFiles() {
        for (const QString* file : {&bitmap, &jpeg, &stored})
            QFile::remove(*file);
    }
};

// Converts the photo at path as the import does: a JPEG photo is decoded into a BMP file
// first; the conversion library rewrites the photo as a JPEG file; in picture mode that JPEG
// is decoded again and its 24-bit BMP file's bytes are returned. Raises zz::Exception saying
// which step failed, never naming a working file.
QByteArray ConvertPhoto(const QString& name, const QString& path, const WorkFiles& files, StoreMode mode,
                        const imgbridge::Binding& bridge) {
    QString source = path;
    if (HasPhotoExtension(name, QStringLiteral("jpg"))) {
        try {
            zz::jpeg::JpegFileToBmpFile(path, files.bitmap);
        } catch (const zz::jpeg::NotJpeg&) {
            throw zz::Exception(QStringLiteral("不是有效的JPEG图片"));
        }
        source = files.bitmap;
    }
    if (!bridge.Mix2(source, files.jpeg))
        throw zz::Exception(QStringLiteral("转换程序无法读取这个图片"));
    if (mode == StoreMode::Path)
        return {};
    QByteArray bytes;
    try {
        zz::jpeg::JpegFileToBmpFile(files.jpeg, files.stored);
    } catch (const zz::Exception&) {
        throw zz::Exception(QStringLiteral("无法解码转换后的图片"));
    }
    if (!zz::fs::ReadWholeFile(files.stored, bytes))
        throw zz::Exception(QStringLiteral("无法读取转换后的图片"));
    return bytes;
}

// Leaves the record being edited as it was, whether or not the source lets the edit be undone.
void CancelEdit(zz::ado::TCustomADODataSet& query) {
    try {
        query.Cancel();
    } catch (const std::exception&) {
        // The photo is told as not stored either way.
    }
}

// A source that refuses writes says so now, before any photo is converted or stored.
void CheckWritable(zz::ado::TCustomADODataSet& query) {
    try {
        query.Edit();
        query.Cancel();
    } catch (const zz::Exception& e) {
        throw zz::Exception(QStringLiteral("数据表不能写入，没有导入像片：%1").arg(e.message()));
    }
}

// After a run stopped by failure (why), what it stored before is kept; a source that cannot
// keep it says so beside why the run stopped.
void KeepStored(zz::ado::TADOConnection& connection, const QString& why) {
    try {
        connection.CommitTrans();
    } catch (const zz::Exception& e) {
        throw zz::Exception(QStringLiteral("%1\n之前导入的记录也未能保存：%2").arg(why, e.message()));
    }
}

} // namespace

QString FileNameStem(const QString& name) {
    return name.left(name.indexOf(u'.'));
}

bool HasPhotoExtension(const QString& name, const QString& kind) {
    const qsizetype dot = name.indexOf(u'.');
    return dot >= 0 && name.mid(dot + 1).toLower() == kind;
}

namespace {

ImportResult StorePhotos(zz::ado::TCustomADODataSet& query, const ImportRequest& request,
                         zz::ado::TField& target, const QTemporaryDir& work, const imgbridge::Binding& bridge,
                         const std::function<void(int)>& progress) {
    query.Last();
    query.First();
    const int count = std::max(query.RecordCount(), 1);
    ImportResult result;
    // Whole percent of the records filled; 100 only once the run is over.
    const auto report = [&](int position) {
        if (progress)
            progress(position);
    };
    const auto reportFilled = [&] { report(std::min(int(qint64(result.stored) * 100 / count), 99)); };
    report(0);

    QSet<int> filled; // records that received a photo in this run
    // Names that are not UTF-8 lead to no file we could open: told, never taken for another.
    QStringList unusable;
    const QStringList names = zz::fs::ListFilesWhere(
        request.folder, [&](const QString& name) { return HasPhotoExtension(name, request.kind); },
        &unusable);
    for (const QString& name : unusable)
        result.failed << ImportFailure{name, zz::fs::kUndecodableName};
    int photo = 0;
    for (const QString& name : names) {
        reportFilled();
        const QString stem = FileNameStem(name);
        if (stem.isEmpty()) {
            ++result.skipped;
            continue;
        }
        const QString path = request.folder + name;
        QByteArray picture;
        // A photo that cannot be read or stored costs only itself.
        try {
            const WorkFiles files(work, photo++);
            picture = ConvertPhoto(name, path, files, request.mode, bridge);
            if (!query.Locate(request.keyField, stem, zz::ado::loCaseInsensitive)) {
                ++result.skipped;
                continue;
            }
        } catch (const std::exception& e) {
            result.failed << ImportFailure{name, zz::ExceptionText(e)};
            continue;
        }
        const int record = query.RecNo();
        if (filled.contains(record)) {
            result.repeated << name;
            continue;
        }
        try {
            query.Edit();
            if (request.mode == StoreMode::Picture)
                target.SetAsBytes(picture);
            else
                target.SetAsString(path);
            query.Post();
        } catch (const std::exception& e) {
            CancelEdit(query);
            result.failed << ImportFailure{name,
                                           QStringLiteral("无法存入记录：%1").arg(zz::ExceptionText(e))};
            continue;
        }
        filled.insert(record);
        ++result.stored;
        reportFilled();
    }
    report(100);
    return result;
}

} // namespace

ImportResult ImportPhotos(zz::ado::TCustomADODataSet& query, const ImportRequest& request,
                          const imgbridge::Binding& bridge, const std::function<void(int)>& progress) {
    if (zz::text::Trim(request.folder).isEmpty())
        throw zz::Exception(QStringLiteral("没有选择像片路径"));
    query.FieldByName(request.keyField);
    zz::ado::TField& target = query.FieldByName(request.targetField);
    CheckWritable(query);
    const auto work = zz::fs::MakeWorkDir();
    if (!work)
        throw zz::Exception(QStringLiteral("无法建立临时文件夹"));
    // The run's posts reach the source together at its end, also when it stops half way with
    // the records stored before: a workbook is stored once a run, not once a record.
    zz::ado::TADOConnection* connection = query.Connection();
    const bool own = connection != nullptr && !connection->InTransaction();
    if (own)
        connection->BeginTrans();
    ImportResult result;
    try {
        result = StorePhotos(query, request, target, *work, bridge, progress);
    } catch (const zz::Exception& e) {
        if (own)
            KeepStored(*connection, e.message());
        throw;
    } catch (...) {
        if (own)
            KeepStored(*connection, QString());
        throw;
    }
    if (own)
        connection->CommitTrans();
    return result;
}

QString ImportReport(const ImportResult& result) {
    if (result.NotDone() == 0)
        return QStringLiteral("导入完毕!!");
    QStringList lines{
        QStringLiteral("导入 %1 张像片，%2 张像片没有导入。").arg(result.stored).arg(result.NotDone())};
    if (!result.failed.isEmpty()) {
        QStringList failures;
        for (const ImportFailure& failure : result.failed)
            failures << QStringLiteral("“%1”：%2").arg(failure.name, failure.reason);
        lines << QStringLiteral("有 %1 张像片无法读取或存入：").arg(result.failed.size()) +
                     zz::text::ShortList(failures, QStringLiteral("\n"));
    }
    if (!result.repeated.isEmpty())
        lines << QStringLiteral(
                     "有 %1 张像片与前面的像片属于同一条记录，没有导入（本次存入的像片不会被覆盖）：%2")
                     .arg(result.repeated.size())
                     .arg(zz::text::ShortList(result.repeated));
    return lines.join(u'\n');
}

} // namespace picload
