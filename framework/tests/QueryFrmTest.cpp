/*
 * Tests the framework's query window on a small SQLite table P. Each test builds a QueryTool,
 * which writes the database into the start folder, hands its path to the test fake, runs the
 * panel's suiButton4Click and shows the window on P. A test fills the condition rows, presses
 * suiButton1Click, then checks three things: the names left in DM->ADOQuery1, the dialog result,
 * and the texts the fake recorded.
 */
#include "Fixture.h"

#include "tests/harness/TestMain.h"

using framework::DM;

namespace {

// 'Bei''jing' is SQL quoting for Bei'jing, the city that a later case matches with a quote in its
// value. Two of the three names start with 张, for the like case.
const char* const people = "create table P(name text, age integer, city text);"
                           "insert into P values('张三', 30, 'Bei''jing');"
                           "insert into P values('张小明', 12, 'Shanghai');"
                           "insert into P values('李四', 45, 'Beijing');";

// The query window on the table P of a database made by sql.
struct QueryTool : Tool {
    // The fake's paths are set before suiButton4Click runs on the panel, and QueryTable is set
    // before FormShow.
    explicit QueryTool(const char* sql = people) {
        const QString mdb = StartFile("people.mdb");
        MakeDatabase(mdb, sql);
        zz::test::Fake().paths = {mdb};
        panel->suiButton4Click();
        query->QueryTable = "P";
        query->FormShow();
    }
    // The field and operator are typed as edit text, so values outside the lists, such as "NAME",
    // "<>" or appended SQL, reach the window exactly as typed.
    void Row1(const char* field, const char* op, const QString& value) {
        query->cbSelectContent1->setEditText(field);
        query->cbSelectCondition1->setEditText(op);
        query->cbCompareContent1->setText(value);
    }
    // Walks ADOQuery1 from First to Eof and gathers the name column in query order. This moves the
    // query's cursor.
    QStringList Names() {
        QStringList names;
        for (DM->ADOQuery1->First(); !DM->ADOQuery1->Eof(); DM->ADOQuery1->Next())
            names << DM->ADOQuery1->FieldByName("name").AsString();
        return names;
    }
};

} // namespace

// The field list holds P's columns in table order. The cases run one after another on the same
// window. After "age = 30" leaves one row, "age > 12" still finds two, so each search runs on all
// of P. " 12 " matches 12 despite the blanks, and "NAME" matches the name column.
TEST(QueryFrm, EachOperatorNarrowsTheWorkingQueryWithBoundValues) {
    QueryTool tool;
    EXPECT_EQ(Items(tool.query->cbSelectContent1), QStringList({"name", "age", "city"}));
    struct Case {
        const char* field;
        const char* op;
        QString value;
        QStringList names;
    } cases[] = {
        {"age", "=", "30", {QStringLiteral("张三")}},
        {"age", ">", "12", {QStringLiteral("张三"), QStringLiteral("李四")}},
        {"age", "<", "30", {QStringLiteral("张小明")}},
        {"age", ">=", "30", {QStringLiteral("张三"), QStringLiteral("李四")}},
        {"age", "<=", " 12 ", {QStringLiteral("张小明")}},
        {"name", "like", QStringLiteral("张"), {QStringLiteral("张三"), QStringLiteral("张小明")}},
        {"city", "=", "Bei'jing", {QStringLiteral("张三")}},
        {"NAME", "=", QStringLiteral("李四"), {QStringLiteral("李四")}},
    };
    for (const Case& c : cases) {
        tool.Row1(c.field, c.op, c.value);
        tool.query->suiButton1Click();
        EXPECT_EQ(tool.Names(), c.names) << c.field << " " << c.op;
        EXPECT_EQ(tool.query->result(), QDialog::Accepted);
    }
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
}

// With row 2 filled but no radio button checked, only row 1 counts: like 张 keeps 2 rows. With
// rbAnd, age > 20 keeps 张三 only, because 张小明 is 12. With rbOr, 李四 (45) joins them, giving 3.
TEST(QueryFrm, TwoConditionsJoinOnlyWhenARadioButtonIsChosen) {
    QueryTool tool;
    tool.Row1("name", "LIKE", QStringLiteral("张"));
    tool.query->cbSelectContent2->setEditText("age");
    tool.query->cbSelectCondition2->setEditText(">");
    tool.query->cbCompareContent2->setText("20");
    tool.query->suiButton1Click();
    EXPECT_EQ(tool.Names().size(), 2); // neither 而且 nor 或者: condition 1 alone
    tool.query->rbAnd->setChecked(true);
    tool.query->suiButton1Click();
    EXPECT_EQ(tool.Names(), QStringList{QStringLiteral("张三")});
    tool.query->rbOr->setChecked(true);
    tool.query->suiButton1Click();
    EXPECT_EQ(tool.Names().size(), 3);
}

// A value of only blanks drops the condition, so all 3 rows come back and the window is still
// accepted.
TEST(QueryFrm, ABlankValueReturnsToAllRows) {
    QueryTool tool;
    tool.Row1("age", "=", "30");
    tool.query->suiButton1Click();
    tool.Row1("age", "=", "  ");
    tool.query->suiButton1Click();
    EXPECT_EQ(tool.Names().size(), 3);
    EXPECT_EQ(tool.query->result(), QDialog::Accepted);
}

// The result is set to -1 first, so an unchanged -1 afterwards shows the window did not accept.
TEST(QueryFrm, NoMatchKeepsTheWindowOpenOnAnEmptyResult) {
    QueryTool tool;
    tool.Row1("name", "=", "nobody");
    tool.query->setResult(-1);
    tool.query->suiButton1Click();
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("无符合条件的记录!")});
    EXPECT_EQ(tool.query->result(), -1);
    EXPECT_TRUE(DM->ADOQuery1->IsEmpty());
}

// "age > 20" first leaves 张三 and 李四. Each bad case must raise the error text and leave those two
// rows: a non-number, an unknown field, an operator outside the list, and an operator with SQL
// appended. The fake is reset per case so that Texts holds only that case's message.
TEST(QueryFrm, BadInputFallsBackToTheLastConditionThatFoundRows) {
    QueryTool tool;
    tool.Row1("age", ">", "20");
    tool.query->suiButton1Click();
    struct Case {
        const char* field;
        const char* op;
        const char* value;
    } cases[] = {
        {"age", "=", "abc"}, {"nosuchfield", "=", "1"}, {"age", "<>", "1"}, {"age", "= 1 or 1=1 --", "1"}};
    for (const Case& c : cases) {
        zz::test::Fake().Reset();
        tool.Row1(c.field, c.op, c.value);
        tool.query->suiButton1Click();
        EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("查询条件输入有误!")})
            << c.field << c.op;
        EXPECT_EQ(tool.Names(), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}))
            << c.field << c.op;
    }
}

// Values past 32 bits must match exactly, and " 2147483648 " matches once trimmed. Both ends of
// the 64-bit range are accepted, while 9223372036854775808 and -9223372036854775809, each one past
// it, are refused.
TEST(QueryFrm, IntegerColumnsTakeSixtyFourBitValues) {
    // Student and ID numbers beyond 32 bits, in an SQLite INTEGER and a BIGINT column.
    QueryTool tool("create table P(name text, sno integer, idno bigint);"
                   "insert into P values('a', 2147483648, 9223372036854775807);"
                   "insert into P values('b', -4294967296, 2147483648);"
                   "insert into P values('c', 7, -9223372036854775808);");
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        QStringList names; // empty: refused as bad input
    } cases[] = {
        {"sno", "=", "2147483648", {"a"}},       {"sno", "=", "-4294967296", {"b"}},
        {"sno", "<", "2147483648", {"b", "c"}},  {"idno", "=", "9223372036854775807", {"a"}},
        {"idno", "=", " 2147483648 ", {"b"}},    {"idno", "<=", "-9223372036854775808", {"c"}},
        {"sno", "=", "9223372036854775808", {}}, {"idno", ">", "-9223372036854775809", {}},
    };
    for (const Case& c : cases) {
        zz::test::Fake().Reset();
        tool.Row1(c.field, c.op, c.value);
        tool.query->suiButton1Click();
        // An empty names list marks a case that must be refused.
        if (c.names.isEmpty()) {
            EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("查询条件输入有误!")}) << c.value;
        } else {
            EXPECT_TRUE(zz::test::Fake().Messages().empty()) << c.field << c.op << c.value;
            EXPECT_EQ(tool.Names(), c.names) << c.field << c.op << c.value;
        }
    }
}
