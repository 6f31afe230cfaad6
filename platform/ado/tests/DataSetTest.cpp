/*
 * Checks the data set layer over a SQLite file under an .mdb name: cursor movement with Bof and
 * Eof, bound parameters, field conversions, editing, appends and statements, then the FoxPro table
 * commands on a dbf folder. Each fixture test gets a fresh file and one query on one connection.
 * OpenQuery closes the query, clears its SQL, adds one statement and opens it again, so every call
 * starts from a closed query.
 */
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/ado/tests/Fixtures.h"
#include "platform/dbf/DbfTable.h"
#include "platform/text/Exception.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zz::ado {
namespace {

class DataSet : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = test::MakeSqliteFile(folder_.filePath(QStringLiteral("people.mdb")));
        connection_.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                        path_);
        query_.SetConnection(&connection_);
    }

    void OpenQuery(const QString& sql) {
        query_.Close();
        query_.SQL().Clear();
        query_.SQL().Add(sql);
        query_.Open();
    }

    QTemporaryDir folder_;
    QString path_;
    TADOConnection connection_;
    TADOQuery query_;
};

TEST_F(DataSet, WalksLikeTheCursorOfTheDesktopPlatform) {
    // The ? is bound by position from Parameters, here giving id > 0.
    query_.Parameters().Add(0);
    OpenQuery(QStringLiteral("select * from people where id > ?"));
    ASSERT_TRUE(query_.Active());
    // An open non-empty result starts on record 1 with Bof set. Eof is set by a Next past the last
    // record, and the fields then still show that record.
    EXPECT_TRUE(query_.Bof());
    EXPECT_FALSE(query_.Eof());
    EXPECT_EQ(query_.RecNo(), 1);
    query_.Next();
    query_.Next();
    EXPECT_EQ(query_.RecNo(), 3);
    EXPECT_FALSE(query_.Eof());
    query_.Next();
    EXPECT_TRUE(query_.Eof());
    EXPECT_EQ(query_.FieldByName(QStringLiteral("id")).AsInteger(), 3); // stays on the last record
    query_.Prior();
    EXPECT_FALSE(query_.Eof());
    EXPECT_EQ(query_.RecNo(), 2);
    // Last sets Eof at once while staying on the final record.
    query_.Last();
    EXPECT_TRUE(query_.Eof());
    query_.SetRecNo(1);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("张三"));

    query_.SQL().SetText(QStringLiteral("select * from people where id > ?")); // closes the query
    EXPECT_FALSE(query_.Active());
    // With no rows, Bof and Eof both hold, RecNo is 0, fields read as null and empty, and Delete
    // throws.
    query_.Parameters().SetValue(0, 100);
    query_.Open();
    EXPECT_TRUE(query_.Eof());
    EXPECT_TRUE(query_.Bof());
    EXPECT_EQ(query_.RecordCount(), 0);
    EXPECT_EQ(query_.RecNo(), 0);
    EXPECT_TRUE(query_.FieldByName(QStringLiteral("name")).IsNull());
    EXPECT_EQ(query_.FieldByName(QStringLiteral("name")).AsString(), QString());
    EXPECT_THROW(query_.Delete(), Exception);
}

TEST_F(DataSet, CallsAfterScrollWheneverTheCursorMoves) {
    std::vector<int> seen;
    query_.SetAfterScroll([&](TCustomADODataSet& dataSet) { seen.push_back(dataSet.RecNo()); });
    query_.Parameters().Add(0);
    OpenQuery(QStringLiteral("select * from people where id > ?"));
    query_.Next();
    query_.Locate(QStringLiteral("ID"), 3);
    query_.Locate(QStringLiteral("ID"), 42);
    query_.SetRecNo(1);
    query_.Next();
    query_.Next();
    query_.Next(); // already on the last record: Eof, no move
    // AfterScroll fires after each move that lands on a record: Open (1), Next (2), Locate to 3,
    // SetRecNo (1), then two Nexts (2, 3). Locating the missing id 42 and the last Next, which
    // only sets Eof, fire nothing.
    EXPECT_EQ(seen, std::vector<int>({1, 2, 3, 1, 2, 3}));
}

TEST_F(DataSet, ClosesWithItsConnection) {
    OpenQuery(QStringLiteral("select * from people"));
    // Closing the connection closes the query on it. Open reconnects. Setting the connection
    // string again, even to the same text, closes the query once more.
    connection_.Close();
    EXPECT_FALSE(query_.Active());
    EXPECT_THROW(query_.FieldByName(QStringLiteral("id")), Exception);
    query_.Open(); // connects on demand
    EXPECT_EQ(query_.RecordCount(), 3);
    connection_.SetConnectionString(connection_.ConnectionString());
    EXPECT_FALSE(query_.Active());
}

TEST_F(DataSet, ReadsConversionsAsTheFieldsOfThePlatform) {
    // '12' converts to 12 while 'abc' throws. 1e20 prints as 1E20. 0.1 + 0.2 prints as 0.3, so the
    // text is not the full binary value. x'4142' reads as the text AB in a field typed Blob.
    OpenQuery(QStringLiteral(
        "select '12' as t, 'abc' as bad, 2.5 as f, 1e20 as big, 0.1 + 0.2 as sum, x'4142' as b"));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("T")).AsInteger(), 12);
    EXPECT_THROW(query_.FieldByName(QStringLiteral("bad")).AsInteger(), Exception);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("f")).AsString(), QStringLiteral("2.5"));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("big")).AsString(), QStringLiteral("1E20"));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("sum")).AsString(), QStringLiteral("0.3"));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("b")).AsString(), QStringLiteral("AB"));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("b")).DataType(), FieldType::Blob);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("f")).DataType(), FieldType::Float);
}

// Memos and blobs read when asked for keep what the column holds, whatever SQLite stored in it:
// text, bytes, NULL or a number.
TEST_F(DataSet, ValuesReadWhenAskedForKeepTheirKind) {
    connection_.Execute(QStringLiteral("create table notes (id integer primary key, note memo, pic blob)"));
    // Row 3 stores a number in the memo column and text in the blob column; each is read back as
    // the column's own kind, and nulls as empty.
    connection_.Execute(QStringLiteral("insert into notes values (1, '备注一', x'00ff'), (2, null, null), "
                                       "(3, 42, 'text in a blob column')"));
    OpenQuery(QStringLiteral("select * from notes"));
    QStringList notes;
    QList<QByteArray> pictures;
    for (query_.First(); !query_.Eof(); query_.Next()) {
        notes << query_.FieldByName(QStringLiteral("note")).AsString();
        pictures << query_.FieldByName(QStringLiteral("pic")).AsBytes();
    }
    EXPECT_EQ(notes.join(u'|').toStdString(), "备注一||42");
    EXPECT_EQ(pictures, QList<QByteArray>({QByteArray("\0\xff", 2), QByteArray(), "text in a blob column"}));
    ASSERT_TRUE(query_.Locate(QStringLiteral("id"), 2));
    EXPECT_TRUE(query_.FieldByName(QStringLiteral("note")).IsNull());
}

TEST_F(DataSet, EditsOnlyRowsOfOneTable) {
    // A join cannot be edited, a computed column cannot be set even when the rest of the row can,
    // setting a field outside edit mode throws, and an aggregate takes no Append.
    OpenQuery(QStringLiteral("select p.id, z.x from people p left join zeta z on z.x = p.id"));
    EXPECT_THROW(query_.Edit(), Exception);
    OpenQuery(QStringLiteral("select id, upper(name) as big from people"));
    query_.Edit();
    EXPECT_THROW(query_.FieldByName(QStringLiteral("big")).SetAsString(QStringLiteral("x")), Exception);
    query_.Cancel();
    EXPECT_THROW(query_.FieldByName(QStringLiteral("id")).SetAsInteger(5), Exception); // not in edit mode
    OpenQuery(QStringLiteral("select count(*) from people"));
    EXPECT_THROW(query_.Append(), Exception);
}

TEST_F(DataSet, KeepsTheStatementsOwnColumnsAndOrderWhenEditable) {
    OpenQuery(QStringLiteral(
        "select name as who, (select count(*) from zeta) as n, id from people order by 1 desc"));
    // Names keep the statement's aliases and order; id comes back as ID, the table's own spelling.
    // The edit through the alias who is checked by reopening people.
    EXPECT_EQ(query_.FieldNames(), QStringList({"who", "n", "ID"}));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("who")).AsString(), QStringLiteral("张三"));
    query_.Edit();
    query_.FieldByName(QStringLiteral("who")).SetAsString(QStringLiteral("Zhang"));
    query_.Post();
    OpenQuery(QStringLiteral("select name from people where id = 1"));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("Zhang"));
}

TEST_F(DataSet, PostsAPendingEditWhenTheCursorMovesAndCancelsAnAppend) {
    OpenQuery(QStringLiteral("select * from people"));
    query_.Edit();
    query_.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("赵六"));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("赵六"));
    // Moving the cursor with an edit pending posts it. Append adds a record that is counted at
    // once, and Cancel removes it again.
    query_.Next();
    query_.Append();
    EXPECT_EQ(query_.RecordCount(), 4);
    query_.Cancel();
    EXPECT_EQ(query_.RecordCount(), 3);
    OpenQuery(QStringLiteral("select name from people where id = 1"));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("赵六"));
}

TEST_F(DataSet, RunsStatementsWithExecSqlAndRefusesThemInOpen) {
    query_.SQL().Add(QStringLiteral("delete * from people where id = ?"));
    query_.Parameters().Add(2);
    // Open refuses a statement that returns no rows. ExecSQL runs it and returns the rows
    // affected, 1 with id 2 bound. Execute accepts a trailing ';' but refuses a second statement,
    // and the drop is not run, as zeta is still listed.
    EXPECT_THROW(query_.Open(), Exception);
    EXPECT_EQ(query_.ExecSQL(), 1);
    EXPECT_EQ(connection_.Execute(QStringLiteral("delete * from people;")), 2);
    EXPECT_THROW(connection_.Execute(QStringLiteral("delete from people; drop table zeta")), Exception);
    EXPECT_EQ(connection_.GetTableNames(), QStringList({"zeta", "people"}));
}

// The table commands a FoxPro folder takes besides SQL, checked with an independent reader.
TEST(FoxProCommands, EmptyATableForGoodAndRefillItWithBoundValues) {
    QTemporaryDir folder;
    const QString table = QDir(folder.path()).filePath(QStringLiteral("namegrab.dbf"));
    // Two records with a numeric, a character and a general field, the last holding raw bytes.
    dbf::CreateTable(
        table, dbf::Flavor::FoxPro, {{"NO", 'N', 10, 0}, {"NAME2", 'C', 60, 0}, {"PHOTO", 'G', 0, 0}},
        {{1, QStringLiteral("a.jpg"), QByteArray("BM1")}, {2, QStringLiteral("b.jpg"), QByteArray("BM2")}});
    TADOConnection connection;
    TADOTable shown; // open across the pack, which renumbers the records behind its keys
    connection.SetConnectionString(
        QStringLiteral("Provider=VFPOLEDB.1;Data Source=%1;Password=;Collating Sequence=MACHINE")
            .arg(folder.path()));
    shown.SetConnection(&connection);
    shown.SetTableName(QStringLiteral("namegrab"));
    shown.Open();
    EXPECT_EQ(shown.FieldByName(QStringLiteral("PHOTO")).AsBytes(), QByteArray("BM1"));
    TADOQuery query;
    query.SetConnection(&connection);
    // Extra spaces around and between the words are accepted; the three commands run one by one
    // and leave the table empty for good.
    for (const char* command :
         {"use  namegrab.dbf  exclusive  ", "delete from namegrab  ", " pack in namegrab "}) {
        query.Close();
        query.SQL().Clear();
        query.SQL().Add(QString::fromLatin1(command));
        query.ExecSQL();
    }
    query.SQL().Clear();
    // The insert is filled from bound parameters, so the quote in a'b.jpg arrives as text.
    query.SQL().Add(QStringLiteral("insert into namegrab (no, name2) values (?, ?)"));
    query.Parameters().Add(7);
    query.Parameters().Add(QStringLiteral("a'b.jpg"));
    query.ExecSQL();

    // The dbf module for Python reads the file on its own and must find one record, 7 with
    // a'b.jpg.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import dbf,sys\nt=dbf.Table(sys.argv[1]); t.open()\n"
                                 "print(len(t), [(r.no, r.name2.strip()) for r in t])"),
                  table});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              QStringLiteral("1 [(7, \"a'b.jpg\")]"))
        << python.readAllStandardError().toStdString();

    // shown was opened before the pack, so editing through it now throws.
    EXPECT_THROW(shown.Edit(), Exception);
    shown.Next(); // the photos it has not read are not read from the renumbered records
    EXPECT_THROW(shown.FieldByName(QStringLiteral("PHOTO")).AsBytes(), Exception);
    // Both commands name a table that does not exist.
    EXPECT_THROW(connection.Execute(QStringLiteral("use nosuchtable")), Exception);
    EXPECT_THROW(connection.Execute(QStringLiteral("pack in nosuchtable")), Exception);
}

} // namespace
} // namespace zz::ado
