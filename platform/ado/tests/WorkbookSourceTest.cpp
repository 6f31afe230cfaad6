#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "tests/harness/TestMain.h"

#include <gtest/gtest.h>

namespace zz::ado {
namespace {

// Formula cells of a workbook saved by LibreOffice read as the results saved with them: a
// column of mixed results is text, an error is NULL.
TEST(WorkbookSource, FormulaCellsReadAsTheirResults) {
    TADOConnection connection;
    connection.SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=Excel 8.0;Data Source=") +
        test::SourceDir() + QStringLiteral("/platform/excel/tests/data/formulas.xls"));
    TADOQuery query;
    query.SetConnection(&connection);
    query.SQL().Add(QStringLiteral("SELECT * FROM [公式$]"));
    query.Open();
    QStringList results;
    QStringList nulls;
    for (query.First(); !query.Eof(); query.Next()) {
        results << query.FieldByName(QStringLiteral("结果")).AsString().left(10);
        if (query.FieldByName(QStringLiteral("结果")).IsNull())
            nulls << query.FieldByName(QStringLiteral("名称")).AsString();
    }
    EXPECT_EQ(results, QStringList({"3.5", "张三", "True", "False", "", "", "2024/3/5", "2021/12/3 ",
                                    "8:05:09", "证照证照证照证照证照", "1.10101199"}));
    EXPECT_EQ(nulls, QStringList({"error", "empty text"}));
}

} // namespace
} // namespace zz::ado
