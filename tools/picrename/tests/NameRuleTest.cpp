#include "tools/picrename/NameRule.h"
#include "tests/harness/TestMain.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace picrename;

namespace {

// One record; a column that is not here reads as "?", so a name shows when the rule read it.
QString Value(const QString& column) {
    static const QMap<QString, QString> record{{QStringLiteral("编号"), QStringLiteral(" 00 12 ")},
                                               {QStringLiteral("姓名"), QStringLiteral("张三")},
                                               {QStringLiteral("部门"), QStringLiteral(" 办 公室 ")},
                                               {QStringLiteral("空"), QString()}};
    return record.value(column, QStringLiteral("?"));
}

} // namespace

TEST(NameRule, BuildsNamesFromPrefixConnectorAndSuffix) {
    const struct {
        NameRule rule;
        QString name;
    } cases[] = {
        {{"编号", "-", "姓名"}, QStringLiteral("0012-张三")},
        {{" 编号 ", " _ ", " 姓名 "}, QStringLiteral("0012_张三")}, // texts trimmed
        {{"编号", "无", "姓名"}, QStringLiteral("0012张三")},
        {{"编号", "空格", "姓名"}, QStringLiteral("0012张三")}, // its blank goes with the others
        {{"编号", "~", "部门"}, QStringLiteral("0012~办公室")}, // a typed connector; blanks inside values go
        {{"编号", "", "姓名"}, QStringLiteral("0012")},         // no connector: no suffix
        {{"编号", "-", ""}, QStringLiteral("0012")},
        {{"编号", "-", " 无 "}, QStringLiteral("0012")}, // "无" names no column
        {{"编号", "-", "空"}, QStringLiteral("0012-")},
        {{"空", "-", "姓名"}, QStringLiteral("-张三")},
        {{"空", "", "missing"}, QString()},             // the suffix column is not read
        {{"missing", "无", "无"}, QStringLiteral("?")}, // the prefix always is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.rule.prefix + " | " + c.rule.connector + " | " + c.rule.suffix).toStdString());
        EXPECT_EQ(BuildName(c.rule, Value), c.name);
    }
}

TEST(NameRule, ColumnsAreThoseTheNameReads) {
    EXPECT_EQ(Columns({" 编号 ", "-", " 姓名 "}), QStringList({"编号", "姓名"}));
    EXPECT_EQ(Columns({"编号", "", "姓名"}), QStringList{"编号"});
    EXPECT_EQ(Columns({"编号", "-", "无"}), QStringList{"编号"});
}
