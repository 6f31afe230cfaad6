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

struct AttachedFolder {
    SqliteHandle db;
    dbf::FolderTables tables;
};

AttachedFolder Attach(const QString& folder) {
    AttachedFolder attached{OpenSqlite(QString(), true), {}};
    attached.tables = dbf::AttachFolder(attached.db.get(), folder);
    return attached;
}

// A folder of free tables. Besides SQL it takes the two table commands the suite sends
// through the provider: "USE table [EXCLUSIVE]" (a check that the table exists; nothing
// else holds the files open) and "PACK [IN table]" (removes deleted records for good).
//
// A table that could not be attached is listed all the same; a statement on it fails with the
// reason, naming it.
//
// Free tables have no transactions: every change is in the files as soon as it is made. A
// transaction only marks a span: committing it keeps what is there already, and rolling it
// back cannot take the changes back, which it says.
class VfpProvider : public SqliteProvider {
public:
    explicit VfpProvider(const QString& folder) : VfpProvider(folder, Attach(folder)) {}

    QStringList TableNames() override { return tables_.names; }

    std::vector<Column> TableColumns(const QString& table) override {
        CheckUsable(table);
        return SqliteProvider::TableColumns(table);
    }

    ResultSet Select(const QString& sql, const QVariantList& parameters) override {
        return Explained([&] { return SqliteProvider::Select(sql, parameters); });
    }

    int Execute(const QString& sql, const QVariantList& parameters) override {
        return Explained([&] { return Run(sql, parameters); });
    }

    QVariantList Insert(const QString& table, const QStringList& columns,
                        const QVariantList& values) override {
        return Explained([&] { return SqliteProvider::Insert(table, columns, values); });
    }

    int Update(const QString& table, const QStringList& columns, const QVariantList& values,
               const QString& keyCondition, const QVariantList& key) override {
        return Explained([&] { return SqliteProvider::Update(table, columns, values, keyCondition, key); });
    }

    void BeginTransaction() override { inTransaction_ = true; }
    void CommitTransaction() override { inTransaction_ = false; }
    void RollbackTransaction() override {
        inTransaction_ = false;
        throw Exception(QStringLiteral("DBF 表不支持事务：开始事务以后的更改已写入文件，不能回滚。"));
    }
    bool InTransaction() const override { return inTransaction_; }

    int KeyGeneration() const override { return packs_; }

private:
    // What run returns; an error that names a table the folder could not attach gives the reason.
    template <typename Run> auto Explained(Run run) -> decltype(run()) {
        try {
            return run();
        } catch (const Exception& error) {
            ThrowWhyUnusable(error);
            throw;
        }
    }

    VfpProvider(const QString& folder, AttachedFolder attached)
        : SqliteProvider(std::move(attached.db), QString()), folder_(folder), tables_(attached.tables) {}

    void CheckUsable(const QString& table) const {
        for (auto it = tables_.unusable.begin(); it != tables_.unusable.end(); ++it)
            if (it.key().compare(table, Qt::CaseInsensitive) == 0)
                throw Exception(it.value());
    }

    // SQLite knows an unusable table only as missing; the error then gives the reason.
    void ThrowWhyUnusable(const Exception& error) const {
        static const QRegularExpression missing(QStringLiteral("^no such table: (?:main\\.)?(.+)$"));
        const QRegularExpressionMatch match = missing.match(error.message());
        if (match.hasMatch())
            CheckUsable(match.captured(1));
    }

    int Run(const QString& sql, const QVariantList& parameters) {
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
                throw Exception(QStringLiteral("没有正在使用的表，无法执行 PACK。"));
            Pack(table);
            return 0;
        }
        return SqliteProvider::Execute(sql, parameters);
    }

    // The table a command names ("namegrab" or "namegrab.dbf"), as the folder lists it.
    QString TableOf(const QString& named) {
        QString name = named;
        if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
            name.chop(4);
        for (const QString& table : TableNames())
            if (table.compare(name, Qt::CaseInsensitive) == 0)
                return table;
        throw Exception(NoSuchTableMessage(named));
    }

    // Packing rewrites the file, so the tables are attached again to read the new one.
    void Pack(const QString& table) {
        const QString file = fs::FindNoCase(folder_, table + QStringLiteral(".dbf"));
        Reset(SqliteHandle());
        try {
            dbf::Pack(QDir(folder_).filePath(file));
        } catch (...) {
            Reattach();
            throw;
        }
        ++packs_;
        Reattach();
    }

    void Reattach() {
        AttachedFolder attached = Attach(folder_);
        Reset(std::move(attached.db));
        tables_ = attached.tables;
    }

    QString folder_;
    dbf::FolderTables tables_;
    int packs_ = 0;
    QString inUse_;
    bool inTransaction_ = false;
};

} // namespace

std::unique_ptr<Provider> ConnectVfp(const ConnectionString& connection) {
    const QString folder = connection.Value(QStringLiteral("Data Source"));
    if (folder.isEmpty())
        throw Exception(NoDataSourceMessage());
    if (!QFileInfo(folder).isDir())
        throw Exception(dbf::MissingFolderMessage(folder));
    return std::make_unique<VfpProvider>(folder);
}

} // namespace zz::ado
