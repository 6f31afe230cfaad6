// One behaviour table for every provider: each source of Fixtures.cpp must pass all of it.

#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Query.h"
#include "platform/ado/tests/Fixtures.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zz::ado::test {
namespace {

// Builds the list from AllSources once and keeps it in a function-local static, so the references
// handed out stay valid for every test. A label with no matching source throws std::logic_error,
// so a label in the instantiation list that is missing from the fixtures fails loudly instead of
// testing nothing.
const Source& SourceNamed(const std::string& label) {
    static const std::vector<Source> sources = AllSources();
    for (const Source& source : sources)
        if (label == source.label)
            return source;
    throw std::logic_error("no source " + label);
}

// Names are compared through text::Trim, so surrounding whitespace that a source keeps around a
// stored value does not decide a comparison against the expected names.
QString Trimmed(const TField& field) {
    return text::Trim(field.AsString());
}

// Each test runs once per source label and gets its own temporary folder and connection; every
// query the helpers make is bound to that one connection.
class ProviderBehaviour : public ::testing::TestWithParam<std::string> {
protected:
    // SetUp asserts that the temporary folder exists before asking the source to build its
    // connection string in it. The connection must open without throwing, or the test stops here.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        const QString text = source().make(folder_.path());
        // An empty connection string means the source is not available on this machine; GTEST_SKIP
        // in SetUp skips the whole test body.
        if (text.isEmpty())
            GTEST_SKIP() << "the source cannot be had here";
        connection_.SetConnectionString(text);
        ASSERT_NO_THROW(connection_.Open());
    }

    // Looks the source up again on each call rather than caching it; this is cheap because
    // SourceNamed keeps its list in a static.
    const Source& source() const { return SourceNamed(GetParam()); }

    // A fresh query on the source's connection.
    std::unique_ptr<TADOQuery> Query(const QString& sql, const QVariantList& parameters = {}) {
        // Parameters are added in list order, so the first value binds to the first "?" in the
        // statement. A query with fewer values than placeholders is what
        // FiltersWithBoundParametersOfEachKind expects to throw on Open.
        auto query = std::make_unique<TADOQuery>();
        query->SetConnection(&connection_);
        query->SQL().Add(sql);
        for (const QVariant& value : parameters)
            query->Parameters().Add(value);
        return query;
    }

    std::unique_ptr<TADOQuery> OpenAll() {
        // The table name goes through the connection's QuotedTableName rather than being pasted in
        // raw, so every source gets a form its own SQL accepts.
        auto query = Query(QStringLiteral("select * from ") + connection_.QuotedTableName(source().table));
        query->Open();
        return query;
    }

    // Field names are quoted by the connection's provider so that the hand-written WHERE and
    // INSERT statements below work on every source.
    QString Column(const QString& field) { return connection_.provider().Quote(field); }

    // folder_ is declared before connection_, so it is destroyed after it: the connection is torn
    // down before the temporary folder holding its files is removed.
    QTemporaryDir folder_;
    TADOConnection connection_;
};

// Table names must come back in the order the source lists them, not sorted.
TEST_P(ProviderBehaviour, ListsTablesInSourceOrderAndFieldsInTableOrder) {
    EXPECT_EQ(connection_.GetTableNames(), source().tables);
    QStringList fields = connection_.GetFieldNames(source().table);
    // Field names are upper-cased before comparing, so the source's expected list is written in
    // upper case and the case a provider reports does not matter.
    for (QString& field : fields)
        field = field.toUpper();
    EXPECT_EQ(fields, source().fields);
    // A bracketed, lower-cased name must resolve to the table's name as the source spells it. An
    // unknown name gives an empty string, while asking for the fields of an unknown table throws.
    EXPECT_EQ(connection_.FindTableName(u'[' + source().table.toLower() + u']'), source().table);
    EXPECT_EQ(connection_.FindTableName(QStringLiteral("nosuchtable")), QString());
    EXPECT_THROW(connection_.GetFieldNames(QStringLiteral("nosuchtable")), Exception);
}

TEST_P(ProviderBehaviour, OpensEveryRowOfSelectStar) {
    auto query = OpenAll();
    EXPECT_TRUE(query->Active());
    // RecordCount must equal the number of expected rows, and the ids read front to back must
    // match the fixture's row order exactly.
    EXPECT_EQ(query->RecordCount(), int(source().rows.size()));
    std::vector<qint64> ids;
    for (query->First(); !query->Eof(); query->Next())
        ids.push_back(query->FieldByName(source().idField).AsInteger());
    std::vector<qint64> expected;
    for (const ExpectedRow& row : source().rows)
        expected.push_back(row.id);
    EXPECT_EQ(ids, expected);
}

TEST_P(ProviderBehaviour, FiltersWithBoundParametersOfEachKind) {
    const QString table = connection_.QuotedTableName(source().table);
    const ExpectedRow& last = source().rows.back();

    // Filters on the id of the last row, bound as an integer, and expects exactly one match whose
    // name is the last row's name.
    auto byInteger =
        Query(QStringLiteral("select * from %1 where %2 = ?").arg(table, Column(source().idField)),
              {QVariant(last.id)});
    byInteger->Open();
    ASSERT_EQ(byInteger->RecordCount(), 1);
    EXPECT_EQ(Trimmed(byInteger->FieldByName(source().nameField)), last.name);

    // A text value with a quote in it is a value, never statement text.
    for (const ExpectedRow& row : source().rows) {
        auto byText =
            Query(QStringLiteral("select * from %1 where %2 like ?").arg(table, Column(source().nameField)),
                  {QVariant(row.name + u'%')});
        byText->Open();
        // Counts every expected row whose name begins with this row's name, because "name%" also
        // matches longer names with the same start. For example, with names "Ann" and "Anna", the
        // pattern "Ann%" must return 2 rows.
        int starting = 0;
        for (const ExpectedRow& other : source().rows)
            starting += other.name.startsWith(row.name) ? 1 : 0;
        ASSERT_EQ(byText->RecordCount(), starting) << row.name.toStdString();
        // Whatever else matched, the row the pattern was built from must be among the results.
        EXPECT_TRUE(byText->Locate(source().idField, QVariant(row.id)));
    }

    // Binds a double against the id column. "id > first id" leaves size minus 1 rows only if the
    // first row holds the lowest id and no other row shares it, so the fixtures must keep that
    // order.
    auto byFloat = Query(QStringLiteral("select * from %1 where %2 > ?").arg(table, Column(source().idField)),
                         {QVariant(double(source().rows.front().id))});
    byFloat->Open();
    EXPECT_EQ(byFloat->RecordCount(), int(source().rows.size()) - 1);

    // The statement has one placeholder but no bound value, so Open must throw rather than run it.
    auto tooFew = Query(QStringLiteral("select * from %1 where %2 = ?").arg(table, Column(source().idField)));
    EXPECT_THROW(tooFew->Open(), Exception);
}

TEST_P(ProviderBehaviour, ReadsTextIntegersNullsAndBlobBytes) {
    auto query = OpenAll();
    // The id field is looked up by its lower-cased name, so FieldByName must match names without
    // regard to case. The reference it returns is reused below while the cursor moves between
    // rows.
    TField& id = query->FieldByName(source().idField.toLower());
    EXPECT_EQ(IsIntegerType(id.DataType()), source().idIsInteger);
    // Either a String or a Memo type is accepted for the name column, since sources may report
    // text either way.
    EXPECT_TRUE(query->FieldByName(source().nameField).DataType() == FieldType::String ||
                query->FieldByName(source().nameField).DataType() == FieldType::Memo);
    if (!source().photoField.isEmpty()) {
        EXPECT_EQ(query->FieldByName(source().photoField).DataType(), FieldType::Blob);
    }
    for (const ExpectedRow& row : source().rows) {
        ASSERT_TRUE(query->Locate(source().idField, QVariant(row.id)));
        EXPECT_EQ(id.AsInteger(), row.id);
        EXPECT_EQ(id.AsString(), QString::number(row.id));
        EXPECT_EQ(Trimmed(query->FieldByName(source().nameField)), row.name);
        if (!source().photoField.isEmpty()) {
            TField& photo = query->FieldByName(source().photoField);
            // A photo reads as NULL exactly when the expected bytes are empty, and AsBytes must
            // equal the expected bytes in both cases.
            EXPECT_EQ(photo.IsNull(), row.photo.isEmpty());
            EXPECT_EQ(photo.AsBytes(), row.photo);
        }
        if (!source().nullField.isEmpty()) {
            TField& nullable = query->FieldByName(source().nullField);
            EXPECT_EQ(nullable.IsNull(), row.nullIsNull);
            // A NULL field must read as an empty string through AsString.
            if (row.nullIsNull) {
                EXPECT_EQ(nullable.AsString(), QString());
            }
        }
    }
    EXPECT_THROW(query->FieldByName(QStringLiteral("nosuchfield")), Exception);
}

TEST_P(ProviderBehaviour, LocatesIgnoringCaseAndStaysWhenNothingMatches) {
    auto query = OpenAll();
    const ExpectedRow& last = source().rows.back();
    // The upper-cased name must still find the last row because Locate is given both
    // case-insensitive and partial-key options.
    ASSERT_TRUE(query->Locate(source().nameField, last.name.toUpper(), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(query->FieldByName(source().idField).AsInteger(), last.id);
    // A Locate that finds nothing returns false and must leave the cursor on the row it was on,
    // which is the last row here.
    EXPECT_FALSE(query->Locate(source().idField, QVariant(qint64(987654))));
    EXPECT_EQ(query->FieldByName(source().idField).AsInteger(), last.id);
}

// The photos of "select *" stay in the source until a field asks for one; that is invisible
// to callers: the same bytes whatever the cursor did in between, the same count and Locate.
TEST_P(ProviderBehaviour, PhotosAreReadWhenAskedForAndLookTheSame) {
    if (source().photoField.isEmpty())
        GTEST_SKIP() << "the source has no photos";
    // Calls the provider's Select directly, below the query layer, to check that every photo cell
    // of "select *" comes back still marked left out by IsLeftOut.
    const ResultSet result = connection_.provider().Select(
        QStringLiteral("select * from ") + connection_.QuotedTableName(source().table), {});
    // Finds the photo column by a case-insensitive name match; if two columns matched, the last
    // one would be used.
    int photo = -1;
    for (size_t i = 0; i < result.columns.size(); ++i)
        if (result.columns[i].name.compare(source().photoField, Qt::CaseInsensitive) == 0)
            photo = int(i);
    ASSERT_GE(photo, 0);
    for (const QVariantList& row : result.rows)
        EXPECT_TRUE(IsLeftOut(row[photo]));

    auto query = OpenAll();
    const int count = query->RecordCount();
    EXPECT_EQ(count, int(source().rows.size()));
    TField& field = query->FieldByName(source().photoField);
    // Every photo read in both directions, then after moving away and back.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < int(source().rows.size()); ++i) {
            // Pass 0 walks the rows forward and pass 1 walks them backward. With three rows, pass
            // 1 visits indexes 2, 1, 0, so each photo is also read after the cursor has passed it.
            const ExpectedRow& row = source().rows[size_t(pass == 0 ? i : int(source().rows.size()) - 1 - i)];
            ASSERT_TRUE(query->Locate(source().idField, QVariant(row.id)));
            EXPECT_EQ(field.AsBytes(), row.photo);
            EXPECT_EQ(field.IsNull(), row.photo.isEmpty());
        }
    // Moving to the end and back must give the first row's photo again, leave the count unchanged,
    // and report RecNo as 1 for the first record.
    query->Last();
    query->First();
    EXPECT_EQ(field.AsBytes(), source().rows.front().photo);
    EXPECT_EQ(query->RecordCount(), count);
    EXPECT_EQ(query->RecNo(), 1);
}

// Three kinds of source are handled. A cells-only source may change existing cells but not add or
// remove rows. A read-only source refuses every write. A writable source must keep edits, appends,
// deletes and bound inserts across a new connection.
TEST_P(ProviderBehaviour, WritesOrRefusesClearly) {
    auto query = OpenAll();
    const int count = query->RecordCount();
    const QString table = connection_.QuotedTableName(source().table);
    if (source().cellsOnly) {
        ASSERT_TRUE(query->Locate(source().idField, QVariant(qint64(2))));
        query->Edit();
        query->FieldByName(source().nameField).SetAsString(QStringLiteral("王五"));
        query->Post();
        // An appended record must be refused at Post. Cancel then leaves the insert state so that
        // Delete is tried on its own and refused in turn.
        query->Append();
        EXPECT_THROW(query->Post(), Exception);
        query->Cancel();
        EXPECT_THROW(query->Delete(), Exception);
        EXPECT_THROW(connection_.Execute(QStringLiteral("delete from ") + table), Exception);
        // Closing and reopening proves that the one allowed cell edit reached the source, and that
        // the count is unchanged by the refused writes.
        connection_.Close();
        auto reread = OpenAll();
        EXPECT_EQ(reread->RecordCount(), count);
        ASSERT_TRUE(reread->Locate(source().idField, QVariant(qint64(2))));
        EXPECT_EQ(Trimmed(reread->FieldByName(source().nameField)), QStringLiteral("王五"));
        return;
    }
    if (!source().writable) {
        // A read-only source must refuse Edit with the source's read-only message, which the check
        // matches as a substring. Reaching the FAIL line means Edit did not throw.
        try {
            query->Edit();
            FAIL() << "Edit was accepted";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("以只读方式打开，不能修改")))
                << error.message().toStdString();
        }
        EXPECT_THROW(query->Append(), Exception);
        EXPECT_THROW(query->Delete(), Exception);
        EXPECT_THROW(connection_.Execute(QStringLiteral("delete from ") + table), Exception);
        auto again = OpenAll();
        EXPECT_EQ(again->RecordCount(), count);
        return;
    }

    // Edit and post a text and a blob field.
    const QByteArray newPhoto = SamplePhoto(7, 40000);
    // Row 2 gets new text and a 40000-byte photo. After Post, the same field must read back the
    // new bytes without reopening.
    ASSERT_TRUE(query->Locate(source().idField, QVariant(qint64(2))));
    query->Edit();
    query->FieldByName(source().nameField).SetAsString(QStringLiteral("王五"));
    query->FieldByName(source().photoField).SetAsBytes(newPhoto);
    query->Post();
    EXPECT_EQ(query->FieldByName(source().photoField).AsBytes(), newPhoto);

    // Append a record with a NULL field.
    query->Append();
    // The appended record leaves the null field unset; after reopening, that field must read as
    // NULL.
    query->FieldByName(source().idField).SetAsInteger(9);
    query->FieldByName(source().nameField).SetAsString(QStringLiteral("新"));
    query->FieldByName(source().photoField).SetAsBytes(SamplePhoto(9));
    query->Post();
    EXPECT_EQ(query->RecordCount(), count + 1);
    query->Edit(); // the appended record is found again by its new key
    query->FieldByName(source().nameField).SetAsString(QStringLiteral("新人"));
    query->FieldByName(source().idField).SetAsInteger(9);
    query->Post();

    // Delete the first record.
    ASSERT_TRUE(query->Locate(source().idField, QVariant(qint64(1))));
    // One row was appended and one deleted, so the count returns to its starting value.
    query->Delete();
    EXPECT_EQ(query->RecordCount(), count);

    connection_.Close(); // what was posted must reach a new connection
    auto reread = OpenAll();
    EXPECT_EQ(reread->RecordCount(), count);
    // The deleted row must be gone, and rows 2 and 9 must keep what was posted, photos included.
    EXPECT_FALSE(reread->Locate(source().idField, QVariant(qint64(1))));
    ASSERT_TRUE(reread->Locate(source().idField, QVariant(qint64(2))));
    EXPECT_EQ(Trimmed(reread->FieldByName(source().nameField)), QStringLiteral("王五"));
    EXPECT_EQ(reread->FieldByName(source().photoField).AsBytes(), newPhoto);
    ASSERT_TRUE(reread->Locate(source().idField, QVariant(qint64(9))));
    EXPECT_EQ(Trimmed(reread->FieldByName(source().nameField)), QStringLiteral("新人"));
    EXPECT_EQ(reread->FieldByName(source().photoField).AsBytes(), SamplePhoto(9));
    EXPECT_TRUE(reread->FieldByName(source().nullField).IsNull());

    // A statement with bound values of every kind, NULL included.
    auto insert = Query(QStringLiteral("insert into %1 (%2, %3, %4, %5) values (?, ?, ?, ?)")
                            .arg(table, Column(source().idField), Column(source().nameField),
                                 Column(source().photoField), Column(source().nullField)),
                        {QVariant(qint64(10)), QVariant(QStringLiteral("x'); drop table zeta; --")),
                         QVariant(QByteArray("\0\1", 2)), QVariant()});
    // ExecSQL returns the number of rows affected; exactly one row is expected.
    EXPECT_EQ(insert->ExecSQL(), 1);
    auto last = OpenAll();
    ASSERT_TRUE(last->Locate(source().idField, QVariant(qint64(10))));
    EXPECT_EQ(Trimmed(last->FieldByName(source().nameField)), QStringLiteral("x'); drop table zeta; --"));
    EXPECT_EQ(last->FieldByName(source().photoField).AsBytes(), QByteArray("\0\1", 2));
    EXPECT_TRUE(last->FieldByName(source().nullField).IsNull());
    EXPECT_EQ(connection_.GetTableNames(), source().tables);
}

// What is posted in a transaction reaches a new connection once committed, and none of it once
// rolled back where the source can take writes back. Posts of one shape follow each other
// within a transaction and after its end, as a run of appends does.
TEST_P(ProviderBehaviour, TransactionsKeepOrDropWhatWasPosted) {
    TADOTable table;
    table.SetConnection(&connection_);
    table.SetTableName(source().table);
    // Commit and rollback outside a transaction must both throw.
    EXPECT_THROW(connection_.CommitTrans(), Exception);
    EXPECT_THROW(connection_.RollbackTrans(), Exception);
    table.Open();
    if (source().cellsOnly) { // a committed post stays, a rolled-back one goes
        const auto rename = [&](const QString& name) {
            ASSERT_TRUE(table.Locate(source().idField, QVariant(qint64(2))));
            table.Edit();
            table.FieldByName(source().nameField).SetAsString(name);
            table.Post();
        };
        // Reads row 2's name after closing the connection and reopening the table, so it shows
        // what a fresh read of the source sees.
        const auto name = [&] {
            connection_.Close();
            table.Open();
            EXPECT_TRUE(table.Locate(source().idField, QVariant(qint64(2))));
            return Trimmed(table.FieldByName(source().nameField));
        };
        connection_.BeginTrans();
        rename(QStringLiteral("乙2"));
        connection_.CommitTrans();
        EXPECT_EQ(name(), QStringLiteral("乙2"));
        connection_.BeginTrans();
        rename(QStringLiteral("丙2"));
        connection_.RollbackTrans();
        // After a rollback the connection must no longer be in a transaction, and the name
        // committed before must still be there.
        EXPECT_FALSE(connection_.InTransaction());
        EXPECT_EQ(name(), QStringLiteral("乙2"));
        return;
    }
    if (!source().writable) {
        // On a read-only source, Append fails inside the transaction, and rolling back must still
        // end it.
        connection_.BeginTrans();
        EXPECT_THROW(table.Append(), Exception);
        connection_.RollbackTrans();
        EXPECT_FALSE(connection_.InTransaction());
        return;
    }
    const auto append = [&](qint64 id, const QString& name) {
        table.Append();
        table.FieldByName(source().idField).SetAsInteger(id);
        table.FieldByName(source().nameField).SetAsString(name);
        table.Post();
    };
    const auto rename = [&](qint64 id, const QString& name) {
        ASSERT_TRUE(table.Locate(source().idField, QVariant(id)));
        table.Edit();
        table.FieldByName(source().nameField).SetAsString(name);
        table.Post();
    };
    // The names of the rows with these ids as a new connection reads them, "-" for none.
    const auto names = [&](const std::vector<qint64>& ids) {
        connection_.Close();
        table.Open();
        QStringList found;
        for (const qint64 id : ids)
            found << (table.Locate(source().idField, QVariant(id))
                          ? Trimmed(table.FieldByName(source().nameField))
                          : QStringLiteral("-"));
        return found;
    };

    connection_.BeginTrans();
    EXPECT_TRUE(connection_.InTransaction());
    // Transactions do not nest; a second BeginTrans must throw while one is open.
    EXPECT_THROW(connection_.BeginTrans(), Exception);
    for (const qint64 id : {21, 22, 23})
        append(id, QStringLiteral("甲%1").arg(id));
    rename(21, QStringLiteral("乙21"));
    rename(22, QStringLiteral("乙22"));
    connection_.CommitTrans();
    EXPECT_FALSE(connection_.InTransaction());
    // After the commit, the renamed rows show their new names and row 23 keeps its appended name.
    EXPECT_EQ(names({21, 22, 23}), QStringList({"乙21", "乙22", "甲23"}));

    connection_.BeginTrans();
    append(31, QStringLiteral("丙31"));
    append(32, QStringLiteral("丙32"));
    rename(23, QStringLiteral("丙23"));
    // A source that cannot roll back must throw on RollbackTrans, yet the transaction still ends
    // and its posts stay, as the second expected list shows.
    if (source().rollsBack)
        connection_.RollbackTrans();
    else
        EXPECT_THROW(connection_.RollbackTrans(), Exception);
    EXPECT_FALSE(connection_.InTransaction());
    // After the transaction the table is reopened and receives two more appends of the same shape.
    // These must land whether the earlier posts were dropped or kept.
    table.Close();
    table.Open();
    append(33, QStringLiteral("丁33"));
    append(34, QStringLiteral("丁34"));
    EXPECT_EQ(names({31, 32, 23, 33, 34}), source().rollsBack
                                               ? QStringList({"-", "-", "甲23", "丁33", "丁34"})
                                               : QStringList({"丙31", "丙32", "丙23", "丁33", "丁34"}));
}

// A table made again with its columns in another order takes the posts of a data set opened on
// it anew: nothing prepared for the old table writes into the new one.
TEST_P(ProviderBehaviour, PostsReachATableMadeAgain) {
    if (!source().takesNewTables)
        GTEST_SKIP() << "the source takes no new tables";
    TADOTable table;
    table.SetConnection(&connection_);
    table.SetTableName(QStringLiteral("REMADE"));
    // Each call opens the table, appends a row, edits its text to the doubled value and closes it,
    // so "b" becomes "bb". This exercises both insert and update on whichever table currently
    // exists.
    const auto append = [&](qint64 number, const QString& text) {
        table.Open();
        table.Append();
        table.FieldByName(QStringLiteral("N")).SetAsInteger(number);
        table.FieldByName(QStringLiteral("T")).SetAsString(text);
        table.Post();
        table.Edit();
        table.FieldByName(QStringLiteral("T")).SetAsString(text + text);
        table.Post();
        table.Close();
    };
    connection_.Execute(
        QStringLiteral("CREATE TABLE REMADE (N INTEGER NOT NULL PRIMARY KEY, T VARCHAR(10))"));
    append(1, QStringLiteral("a"));
    connection_.Execute(QStringLiteral("DROP TABLE REMADE"));
    // The table is recreated with T first, a new column M, and N last. A post that still used the
    // old column order or the old statement would land in the wrong columns.
    connection_.Execute(
        QStringLiteral("CREATE TABLE REMADE (T VARCHAR(10), M INTEGER, N INTEGER NOT NULL PRIMARY KEY)"));
    append(2, QStringLiteral("b"));
    connection_.Close();
    table.Open();
    // Only the row posted after the table was recreated may exist: N is 2, T is "bb", and M, never
    // set, reads as NULL.
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName(QStringLiteral("N")).AsInteger(), 2);
    EXPECT_EQ(Trimmed(table.FieldByName(QStringLiteral("T"))), QStringLiteral("bb"));
    EXPECT_TRUE(table.FieldByName(QStringLiteral("M")).IsNull());
}

TEST_P(ProviderBehaviour, TableComponentChecksItsNameAgainstTheSource) {
    TADOTable table;
    table.SetConnection(&connection_);
    // A bracketed table name is accepted and opens the same rows as the plain name.
    table.SetTableName(u'[' + source().table + u']');
    table.Open();
    EXPECT_EQ(table.RecordCount(), int(source().rows.size()));
    table.Close();
    // A name with SQL appended to it is not a table of the source, so Open must throw and leave
    // the table inactive.
    table.SetTableName(source().table + QStringLiteral("; drop table x"));
    EXPECT_THROW(table.Open(), Exception);
    EXPECT_FALSE(table.Active());
}

// A name the source lists is quoted as one identifier whatever it holds: no name ends its
// quotes, adds SQL of its own or names a schema.
TEST_P(ProviderBehaviour, TableNamesAreOneIdentifierWhateverTheyHold) {
    if (!source().takesNewTables)
        GTEST_SKIP() << "the source takes no new tables";
    // Each name holds quotes, a UNION or a dot; each must be treated as a single table name.
    const QStringList names = {QStringLiteral("\"zeta\" UNION SELECT 42 --"),
                               QStringLiteral("zeta UNION SELECT 42 --\""), QStringLiteral("a.b"),
                               QStringLiteral("x\"; DROP TABLE zeta; --")};
    const QStringList tables = connection_.GetTableNames();
    for (int i = 0; i < names.size(); ++i) {
        // The tables are created through QuoteIdentifier and filled with the values 10 + i, so
        // each table is told apart by its value.
        connection_.Execute(QStringLiteral("CREATE TABLE %1 (N INTEGER)").arg(QuoteIdentifier(names[i])));
        connection_.Execute(QStringLiteral("INSERT INTO %1 (N) VALUES (?)").arg(QuoteIdentifier(names[i])),
                            {QVariant(qint64(10 + i))});
    }
    for (int i = 0; i < names.size(); ++i) {
        TADOTable table;
        table.SetConnection(&connection_);
        table.SetTableName(names[i]);
        table.Open();
        ASSERT_EQ(table.RecordCount(), 1) << names[i].toStdString();
        EXPECT_EQ(table.FieldByName(QStringLiteral("N")).AsInteger(), 10 + i);
        // Each table is edited to 20 + i and reread, so both the update and the select must
        // address that exact table.
        table.Edit();
        table.FieldByName(QStringLiteral("N")).SetAsInteger(20 + i);
        table.Post();
        table.Close();
        table.Open();
        EXPECT_EQ(table.FieldByName(QStringLiteral("N")).AsInteger(), 20 + i) << names[i].toStdString();
    }
    // Both lists are sorted and joined with '|' so the comparison ignores order, and a failure
    // prints every name on one line.
    QStringList listed = connection_.GetTableNames();
    QStringList expected = tables + names;
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed.join(u'|').toStdString(), expected.join(u'|').toStdString());
}

// Uses the source label itself as the test name suffix; gtest accepts it as long as the label uses
// only letters, digits and underscores, as these do.
std::string Label(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

// Each of these ten labels must name a source returned by AllSources, or SourceNamed throws in
// every test for that label.
INSTANTIATE_TEST_SUITE_P(Providers, ProviderBehaviour,
                         ::testing::Values("JetSqlite", "Jet3Access", "Jet4Access", "Excel", "Vfp",
                                           "Firebird", "Odbc", "OdbcDsn", "PgDriver", "PgDsn"),
                         Label);

} // namespace
} // namespace zz::ado::test
