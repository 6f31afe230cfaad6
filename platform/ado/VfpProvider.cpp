#include "platform/ado/ConnectionString.h"
#include "platform/ado/Providers.h"
#include "platform/ado/SqliteProvider.h"
#include "platform/dbf/DbfSql.h"
#include "platform/dbf/DbfTable.h"
#include "platform/fs/Files.h"
#include "platform/text/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zz::ado {

namespace {

SqliteHandle AttachDbfFolder(const QString& folder) {
    SqliteHandle db = OpenSqlite(QString(), true);
    dbf::AttachFolder(db.get(), folder);
    return db;
}

// A folder of free tables. Besides SQL it takes the two table commands the suite sends
// through the provider: "USE table [EXCLUSIVE]" (a check that the table exists; nothing
// else holds the files open) and "PACK [IN table]" (removes deleted records for good).
class VfpProvider : public SqliteProvider {
public:
    explicit VfpProvider(const QString& folder)
        : SqliteProvider(AttachDbfFolder(folder), QString()), folder_(folder) {}

    int Execute(const QString& sql, const QVariantList& parameters) override {
        static const QRegularExpression use(QStringLiteral("^\\s*use\\s+(\\S+)(\\s+exclusive)?\\s*;?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression pack(QStringLiteral("^\\s*pack(\\s+in\\s+(\\S+))?\\s*;?\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch match = use.match(sql); match.hasMatch()) {
            inUse_ = TableOf(match.captured(1));
            return 0;
        }
        if (const QRegularExpressionMatch match = pack.match(sql); match.hasMatch()) {
            const QString table = match.captured(2).isEmpty() ? inUse_ : TableOf(match.captured(2));
            if (table.isEmpty())
                throw Exception(QStringLiteral("No table is in use to pack."));
            Pack(table);
            return 0;
        }
        return SqliteProvider::Execute(sql, parameters);
    }

    int KeyGeneration() const override { return packs_; }

private:
    // The table a command names ("namegrab" or "namegrab.dbf"), as the folder lists it.
    QString TableOf(const QString& named) {
        QString name = named;
        if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
            name.chop(4);
        for (const QString& table : TableNames())
            if (table.compare(name, Qt::CaseInsensitive) == 0)
                return table;
        throw Exception(QStringLiteral("The table \"%1\" does not exist.").arg(named));
    }

    // Packing rewrites the file, so the tables are attached again to read the new one.
    void Pack(const QString& table) {
        const QString file = fs::FindNoCase(folder_, table + QStringLiteral(".dbf"));
        Reset(SqliteHandle());
        try {
            dbf::Pack(QDir(folder_).filePath(file));
        } catch (...) {
            Reset(AttachDbfFolder(folder_));
            throw;
        }
        ++packs_;
        Reset(AttachDbfFolder(folder_));
    }

    QString folder_;
    int packs_ = 0;
    QString inUse_;
};

} // namespace

std::unique_ptr<Provider> ConnectVfp(const ConnectionString& connection) {
    const QString folder = connection.Value(QStringLiteral("Data Source"));
    if (folder.isEmpty())
        throw Exception(QStringLiteral("The connection string names no Data Source."));
    if (!QFileInfo(folder).isDir())
        throw Exception(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    return std::make_unique<VfpProvider>(folder);
}

} // namespace zz::ado
