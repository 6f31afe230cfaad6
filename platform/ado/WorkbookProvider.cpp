#include "platform/ado/WorkbookProvider.h"

#include "platform/ado/ExcelLoader.h"
#include "platform/ado/SqliteProvider.h"
#include "platform/excel/Biff.h"
#include "platform/excel/WorkbookEditor.h"
#include "platform/fs/Files.h"
#include "platform/fs/RegularFile.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/reader/Reader.h"
#include "platform/text/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <sys/stat.h>

#include <tuple>

namespace zz::ado {

namespace {

// The real file path names, links followed; path itself when it leads nowhere (the read fails).
QString RealPath(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

// What tells a file apart from another at the same path, or from itself changed.
using FileStamp = std::tuple<dev_t, ino_t, off_t, std::int64_t, std::int64_t>;

FileStamp StampOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

class WorkbookProvider final : public SqliteProvider {
public:
    // A workbook reached through a symbolic link is read and written where the link leads.
    explicit WorkbookProvider(const QString& path)
        : SqliteProvider(OpenSqlite(QString(), true), QString()), path_(RealPath(path)),
          name_(QFileInfo(path).fileName()) {
        stamp_ = StampOf(path_);
        tables_ = LoadWorkbook(path_, db());
    }

    // The workbook is read for writing at the first write: a tool that only reads it never
    // parses it in its own process, nor tries its folder.
    QString WriteRefusal() const override {
        if (!editor_ && refusal_.isEmpty()) {
            refusal_ = ReadOnlyReason();
            if (!refusal_.isEmpty())
                return refusal_;
            try {
                const QByteArray file = fs::ReadRegularFile(
                    path_, reader::DefaultLimits(reader::Kind::Workbook, 0).maxFileSize, Label());
                if (StampOf(path_) != stamp_)
                    refusal_ = Changed();
                else
                    editor_ = std::make_unique<excel::WorkbookEditor>(file);
            } catch (const Exception& e) {
                refusal_ = CannotWrite(e.message());
            }
        }
        return refusal_;
    }

    int Execute(const QString& sql, const QVariantList& parameters) override {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* statement = nullptr;
        const bool readOnly =
            sqlite3_prepare_v2(db(), text.constData(), int(text.size()), &statement, nullptr) == SQLITE_OK &&
            sqlite3_stmt_readonly(statement);
        sqlite3_finalize(statement);
        if (!readOnly)
            throw Exception(OnlyCellsMessage());
        return SqliteProvider::Execute(sql, parameters);
    }

    QVariantList Insert(const QString&, const QStringList&, const QVariantList&) override {
        throw Exception(OnlyCellsMessage());
    }

    int Update(const QString& table, const QStringList& columns, const QVariantList& values,
               const QString& keyCondition, const QVariantList& key) override {
        if (!WriteRefusal().isEmpty())
            throw Exception(refusal_);
        const std::vector<excel::CellEdit> edits = Edits(table, columns, values, keyCondition, key);
        if (InTransaction()) { // stored with the commit
            Explained([&] { editor_->Check(edits); });
            const int changed = SqliteProvider::Update(table, columns, values, keyCondition, key);
            if (changed > 0)
                pending_.insert(pending_.end(), edits.begin(), edits.end());
            return changed;
        }
        const QByteArray file = Explained([&] { return editor_->Result(edits); });
        ExecSqlite(db(), QStringLiteral("SAVEPOINT workbook_post"));
        try {
            const int changed = SqliteProvider::Update(table, columns, values, keyCondition, key);
            if (changed > 0)
                Store(file);
            ExecSqlite(db(), QStringLiteral("RELEASE workbook_post"));
            return changed;
        } catch (const Exception&) {
            ExecSqlite(db(), QStringLiteral("ROLLBACK TO workbook_post"));
            ExecSqlite(db(), QStringLiteral("RELEASE workbook_post"));
            throw;
        }
    }

    // The posts of a transaction are stored together when it is committed; a workbook that
    // cannot take them takes none, and the private copy drops them too.
    void BeginTransaction() override {
        SqliteProvider::BeginTransaction();
        pending_.clear();
    }
    void CommitTransaction() override {
        std::vector<excel::CellEdit> edits;
        edits.swap(pending_);
        if (!edits.empty()) {
            try {
                Store(Explained([&] { return editor_->Result(edits); }));
            } catch (const Exception&) {
                SqliteProvider::RollbackTransaction();
                throw;
            }
        }
        SqliteProvider::CommitTransaction();
    }
    void RollbackTransaction() override {
        pending_.clear();
        SqliteProvider::RollbackTransaction();
    }

private:
    // What run returns; a reason the workbook cannot take the edits is given with its name.
    template <typename Run> auto Explained(Run run) -> decltype(run()) {
        try {
            return run();
        } catch (const Exception& e) {
            throw Exception(CannotWrite(e.message()));
        }
    }

    // Stores file in place of the workbook, unless another program stored it since.
    void Store(const QByteArray& file) {
        if (StampOf(path_) != stamp_)
            throw Exception(Changed());
        if (!fs::ReplaceFileWith(QFile::encodeName(path_).toStdString(), file.constData(),
                                 size_t(file.size())))
            throw Exception(QStringLiteral("工作簿“%1”无法保存。").arg(name_));
        Stored(file);
    }

    // The workbook as stored now is the ground of the next post.
    void Stored(const QByteArray& file) {
        stamp_ = StampOf(path_);
        try {
            editor_ = std::make_unique<excel::WorkbookEditor>(file);
        } catch (const Exception& e) {
            refusal_ = CannotWrite(e.message());
        }
    }

    // Why the workbook opens read-only: it is stored by a new file in its folder renamed over it
    // (the write helper's way), so both must take writes; "" when they do.
    QString ReadOnlyReason() const {
        const QString what = reader::KindName(reader::Kind::Workbook);
        if (!fs::MayWriteFile(path_))
            return ReadOnlyMessage(what, name_, QStringLiteral("文件是只读的"));
        const QString folder = QFileInfo(path_).absolutePath();
        if (!fs::CanCreateFileIn(folder))
            return ReadOnlyMessage(what, name_, QStringLiteral("它所在的文件夹“%1”不能写入").arg(folder));
        return QString();
    }

    QString Label() const { return QStringLiteral("工作簿“%1”").arg(name_); }
    QString CannotWrite(const QString& reason) const {
        return QStringLiteral("工作簿“%1”不能写入：%2").arg(name_, reason);
    }
    QString Changed() const { return CannotWrite(QStringLiteral("打开以后它被别的程序改过，请重新打开")); }
    QString OnlyCellsMessage() const {
        return QStringLiteral("工作簿“%1”只能修改已有记录中的单元格，不能添加或删除记录，也不能增加列。")
            .arg(name_);
    }

    // The cells that the post of values into columns of the record that key finds sets.
    std::vector<excel::CellEdit> Edits(const QString& table, const QStringList& columns,
                                       const QVariantList& values, const QString& keyCondition,
                                       const QVariantList& key) const {
        int sheet = -1;
        for (size_t i = 0; i < tables_.size(); ++i)
            if (tables_[i].name == table)
                sheet = int(i);
        if (sheet < 0 || keyCondition != QStringLiteral("_rowid_=?") || key.size() != 1)
            throw Exception(OnlyCellsMessage());
        const qint64 rowid = key[0].toLongLong();
        if (rowid < 1 || rowid >= excel::kMaxRows)
            throw Exception(RecordGoneMessage());
        std::vector<excel::CellEdit> edits;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const qsizetype column = tables_[size_t(sheet)].columns.indexOf(columns[i]);
            if (column < 0)
                throw Exception(OnlyCellsMessage());
            if (values[i].typeId() == QMetaType::QByteArray)
                throw Exception(CannotWrite(QStringLiteral("单元格中不能存放图片")));
            if (values[i].typeId() != QMetaType::QString)
                throw Exception(CannotWrite(QStringLiteral("单元格只能写入文本")));
            edits.push_back({sheet, int(rowid) + 1, int(column) + 1, values[i].toString()});
        }
        return edits;
    }

    QString path_; // the real file
    QString name_; // the name the user gave it
    FileStamp stamp_;
    std::vector<WorkbookTable> tables_;
    mutable std::unique_ptr<excel::WorkbookEditor> editor_;
    mutable QString refusal_;
    std::vector<excel::CellEdit> pending_; // posted in the transaction, not stored yet
};

} // namespace

std::unique_ptr<Provider> OpenWorkbook(const QString& path) {
    return std::make_unique<WorkbookProvider>(path);
}

} // namespace zz::ado
