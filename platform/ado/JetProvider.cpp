#include "platform/ado/AccessLoader.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Providers.h"
#include "platform/ado/SqliteProvider.h"
#include "platform/ado/WorkbookProvider.h"
#include "platform/fs/RegularFile.h"
#include "platform/reader/Reader.h"
#include "platform/text/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <limits>

namespace zz::ado {

namespace {

enum class FileKind { Sqlite, Access, Other };

// Refuses a FIFO, a device or a folder under a database's name at once, before a read could
// block on it. Only the header is read here: SQLite reads its file page by page and an Access
// file goes through the reader with its own size limit, so no size is refused here.
FileKind KindOf(const QString& path) {
    QFile file;
    fs::OpenRegularFile(file, path, QIODevice::ReadOnly, std::numeric_limits<qint64>::max(),
                        QStringLiteral("数据库文件“%1”").arg(path));
    const QByteArray header = file.read(32);
    if (header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FileKind::Sqlite;
    if (header.mid(4, 15) == "Standard Jet DB" || header.mid(4, 15) == "Standard ACE DB")
        return FileKind::Access;
    return FileKind::Other;
}

// The suite's own working databases are SQLite files under their Access names; the
// statements they run are written for Jet, whose "DELETE * FROM t" SQLite spells
// "DELETE FROM t".
class JetSqliteProvider : public SqliteProvider {
public:
    using SqliteProvider::SqliteProvider;

    int Execute(const QString& sql, const QVariantList& parameters) override {
        static const QRegularExpression deleteAll(QStringLiteral("^(\\s*delete)\\s*\\*\\s*(from\\s)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        QString text = sql;
        text.replace(deleteAll, QStringLiteral("\\1 \\2"));
        return SqliteProvider::Execute(text, parameters);
    }
};

} // namespace

std::unique_ptr<Provider> ConnectJet(const ConnectionString& connection) {
    const QString path = connection.Value(QStringLiteral("Data Source"));
    if (path.isEmpty())
        throw Exception(NoDataSourceMessage());
    if (!QFileInfo::exists(path))
        throw Exception(MissingDatabaseFileMessage(path));
    const FileKind kind = KindOf(path);
    if (connection.Value(QStringLiteral("Extended Properties"))
            .contains(QLatin1String("Excel"), Qt::CaseInsensitive)) {
        return OpenWorkbook(path);
    }
    switch (kind) {
    case FileKind::Sqlite:
        return std::make_unique<JetSqliteProvider>(OpenSqlite(path, true), QString());
    case FileKind::Access: {
        SqliteHandle db = OpenSqlite(QString(), true);
        LoadAccessFile(path, db.get());
        return std::make_unique<JetSqliteProvider>(
            std::move(db), ReadOnlyMessage(reader::KindName(reader::Kind::Access), path));
    }
    default:
        throw Exception(QStringLiteral("文件“%1”不是数据库。").arg(path));
    }
}

} // namespace zz::ado
