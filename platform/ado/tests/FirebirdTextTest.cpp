#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/ado/tests/Fixtures.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "tests/harness/Isql.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zz::ado {
namespace {

// An old InterBase database made on a Chinese system: its text columns declare no character
// set and hold GBK bytes; rows written later may hold UTF-8.
TEST(FirebirdText, ColumnsWithoutCharacterSetAreReadAsUtf8WhenValidElseGb18030) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.gdb"));
    test::UseOwnFirebirdLocks();
    zz::test::RunIsql(
        QStringLiteral("SET NAMES NONE;\n"
                       "CREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET NONE;\n"
                       "CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), CODE CHAR(6));\n"
                       "INSERT INTO P VALUES (1, x'D5C5C8FD', x'C0EECBC4');\n"
                       "INSERT INTO P VALUES (2, 'Li', NULL);\n"
                       "INSERT INTO P VALUES (3, x'E78E8BE4BA94', 'ab');\n"
                       "COMMIT;\n")
            .arg(path));
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=IBOLE.Provider.v4;Data Source=") + path);
    TADOQuery query;
    query.SetConnection(&connection);
    query.SQL().Add(QStringLiteral("select * from P where ID < ? order by ID desc"));
    query.Parameters().Add(9);
    query.Open();

    QStringList names;
    QStringList codes;
    for (query.First(); !query.Eof(); query.Next()) {
        names << query.FieldByName(QStringLiteral("NAME")).AsString();
        codes << query.FieldByName(QStringLiteral("CODE")).AsString();
        EXPECT_EQ(query.FieldByName(QStringLiteral("NAME")).DataType(), FieldType::String);
    }
    EXPECT_EQ(names.join(u'|').toStdString(), "王五|Li|张三");
    EXPECT_EQ(codes.join(u'|').toStdString(), "ab    ||李四  ");

    // An edit goes in as the connection writes text and reads back the same.
    ASSERT_TRUE(query.Locate(QStringLiteral("ID"), 1));
    query.Edit();
    query.FieldByName(QStringLiteral("CODE")).SetAsString(QStringLiteral("赵六"));
    query.Post();
    TADOQuery again;
    again.SetConnection(&connection);
    again.SQL().Add(QStringLiteral("select NAME as CALLED, CODE from P where ID = 1"));
    again.Open();
    ASSERT_EQ(again.RecordCount(), 1);
    EXPECT_EQ(again.FieldByName(QStringLiteral("CALLED")).AsString().toStdString(), "张三");
    EXPECT_EQ(text::Trim(again.FieldByName(QStringLiteral("CODE")).AsString()).toStdString(), "赵六");

    // Firebird cannot join such bytes to text of the connection; the failure is an error, not
    // an end of rows.
    TADOQuery joined;
    joined.SetConnection(&connection);
    joined.SQL().Add(QStringLiteral("select NAME || '!' from P"));
    EXPECT_THROW(joined.Open(), Exception);
}

} // namespace
} // namespace zz::ado
