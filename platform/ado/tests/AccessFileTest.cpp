#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "tests/harness/TestMain.h"

#include <gtest/gtest.h>

namespace zz::ado {
namespace {

// The typed columns of a Jet 3 file, with the values mdb-export shows for them.
TEST(AccessFile, ReadsEveryColumnKindWithItsValue) {
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                   test::DataDir() + QStringLiteral("/testV1997.mdb"));
    TADOTable table;
    table.SetConnection(&connection);
    table.SetTableName(QStringLiteral("Table1"));
    table.Open();
    const std::vector<std::pair<const char*, FieldType>> kinds = {
        {"A", FieldType::String},   {"B", FieldType::String},   {"C", FieldType::Word},
        {"D", FieldType::SmallInt}, {"E", FieldType::Integer},  {"F", FieldType::Float},
        {"G", FieldType::DateTime}, {"H", FieldType::Currency}, {"I", FieldType::Boolean}};
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(table.FieldByName(QString::fromLatin1(name)).DataType(), kind) << name;
    table.Last();
    QStringList texts;
    for (const auto& [name, kind] : kinds)
        texts << table.FieldByName(QString::fromLatin1(name)).AsString();
    EXPECT_EQ(texts, QStringList({"abcdefg", "hijklmnop", "2", "222", "333333333", "444.555", "1974/9/21",
                                  "3.5", "1"}));
}

} // namespace
} // namespace zz::ado
