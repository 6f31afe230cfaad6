#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Query.h"
#include "platform/text/Exception.h"
#include "tests/harness/Files.h"
#include "tests/harness/Memory.h"
#include "tests/harness/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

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

// A copy of the workbook LibreOffice wrote (two sheets, formulas, a merged cell...), opened
// in place with its first sheet's records.
struct People {
    QTemporaryDir dir;
    QString path = dir.filePath("people.xls");
    TADOConnection connection;
    TADOQuery query;

    People() {
        QFile::copy(test::SourceDir() + "/platform/excel/tests/data/people.xls", path);
        Open();
    }
    void Open() {
        connection.SetConnectionString(
            "Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=Excel 8.0;Data Source=" + path);
        query.SetConnection(&connection);
        query.SQL().Clear();
        query.SQL().Add(QStringLiteral("SELECT * FROM [人员$]"));
        query.Open();
    }
    void Post(const QString& id, const QString& field, const QString& text) {
        ASSERT_TRUE(query.Locate(QStringLiteral("身份证号"), id));
        query.Edit();
        query.FieldByName(field).SetAsString(text);
        query.Post();
    }
    // The target column of every record, as a new connection reads the file.
    QStringList Photos() {
        connection.Close();
        Open();
        QStringList photos;
        for (query.First(); !query.Eof(); query.Next())
            photos << query.FieldByName(QStringLiteral("照片")).AsString();
        return photos;
    }
};

// Each post stores the workbook with what was posted so far: an empty cell and a filled one
// take their texts, the other records keep theirs.
TEST(WorkbookSource, PostsStoreTheirTextsInTheWorkbookOneByOne) {
    People people;
    EXPECT_EQ(people.connection.provider().WriteRefusal(), "");
    people.Post("110101199001011234", QStringLiteral("照片"), QStringLiteral("/照片/a.jpg"));
    EXPECT_EQ(people.Photos(), QStringList({"/照片/a.jpg", QStringLiteral("旧路径"), "", "", "", ""}));
    people.Post("11010119850202567X", QStringLiteral("照片"), QStringLiteral("/照片/b.jpg"));
    people.Post("110101197007079012", QStringLiteral("照片"), QStringLiteral("/照片/c.jpg"));
    EXPECT_EQ(people.Photos(), QStringList({"/照片/a.jpg", "/照片/b.jpg", "", "", "", "/照片/c.jpg"}));
    EXPECT_EQ(people.query.FieldByName(QStringLiteral("姓名")).AsString(), QStringLiteral("钱七"));
}

// A workbook of a few kilobytes is read for writing by its size, not by the 2 GiB limit of
// workbooks: with the address space limited to 1 GiB beyond what the process maps, as on a
// machine short of memory, a post stores its text.
TEST(WorkbookSource, APostStoresItsTextWithinALimitedAddressSpace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto postLimited = [] {
        if (!zz::test::LimitAddressSpace(1LL << 30))
            std::exit(4);
        try {
            People people;
            people.Post("110101199001011234", QStringLiteral("照片"), QStringLiteral("/照片/a.jpg"));
            std::exit(people.Photos().value(0) == "/照片/a.jpg" ? 3 : 2);
        } catch (...) {
            std::exit(1);
        }
    };
    EXPECT_EXIT(postLimited(), ::testing::ExitedWithCode(3), "");
}

// What the workbook cannot take is refused with the file's name and the reason, and the file
// stays as it was.
TEST(WorkbookSource, WritesThatCannotBeStoredLeaveTheFileAsItWas) {
    People people;
    const QByteArray before = test::ReadBytes(people.path);
    struct Case {
        std::function<void(People&)> write;
        QString message;
    };
    const QString onlyCells =
        QStringLiteral("工作簿“people.xls”只能修改已有记录中的单元格，不能添加或删除记录，也不能增加列。");
    const Case cases[] = {
        {[](People& p) { p.Post("110101199001011234", QStringLiteral("合计"), "x"); },
         QStringLiteral("工作簿“people.xls”不能写入：单元格 F2 中是公式，不能写入文本")},
        {[](People& p) { p.Post("110101199001011234", QStringLiteral("照片"), QString(256, u'x')); },
         QStringLiteral("工作簿“people.xls”不能写入：要写入单元格 E2 的文本有 256 个字符，一个单元格最多写入 "
                        "255 个字符")},
        {[](People& p) {
             p.query.Append();
             p.query.FieldByName(QStringLiteral("照片")).SetAsString("x");
             p.query.Post();
         },
         onlyCells},
        {[](People& p) { p.query.Delete(); }, onlyCells},
        {[](People& p) { p.connection.Execute(QStringLiteral("UPDATE [人员$] SET [照片] = 'x'")); },
         onlyCells},
    };
    for (const Case& c : cases) {
        try {
            c.write(people);
            ADD_FAILURE() << c.message.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        people.query.Cancel();
        EXPECT_EQ(test::ReadBytes(people.path), before);
    }
    EXPECT_EQ(people.Photos(), QStringList({"", QStringLiteral("旧路径"), "", "", "", ""}));
}

// A workbook that another program stored after it was opened is not overwritten with what
// the connection read before.
TEST(WorkbookSource, AWorkbookChangedSinceOpeningIsNotOverwritten) {
    People people;
    const QByteArray other = test::ReadBytes(test::SourceDir() + "/platform/excel/tests/data/formulas.xls");
    QFile::remove(people.path);
    test::WriteBytes(people.path, other);
    try {
        people.Post("110101199001011234", QStringLiteral("照片"), "x");
        ADD_FAILURE() << "posted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("工作簿“people.xls”不能写入：打开以后它被别的程序改过，请重新打开"));
    }
    EXPECT_EQ(test::ReadBytes(people.path), other);
}

// In a transaction the posts are stored together at the commit; a workbook that another program
// stored meanwhile takes none of them, and the private copy drops them too.
TEST(WorkbookSource, ATransactionStoresItsPostsAtTheCommit) {
    People people;
    const QByteArray before = test::ReadBytes(people.path);
    people.connection.BeginTrans();
    people.Post("110101199001011234", QStringLiteral("照片"), "a");
    people.Post("110101199505055678", QStringLiteral("照片"), "b");
    EXPECT_EQ(test::ReadBytes(people.path), before);
    people.connection.CommitTrans();
    EXPECT_EQ(people.Photos(), QStringList({"a", QStringLiteral("旧路径"), "", "b", "", ""}));

    people.connection.BeginTrans();
    people.Post("110101199001011234", QStringLiteral("照片"), "c");
    const QByteArray other = test::ReadBytes(test::SourceDir() + "/platform/excel/tests/data/formulas.xls");
    QFile::remove(people.path);
    test::WriteBytes(people.path, other);
    EXPECT_THROW(people.connection.CommitTrans(), Exception);
    EXPECT_FALSE(people.connection.InTransaction());
    EXPECT_EQ(test::ReadBytes(people.path), other);
}

} // namespace
} // namespace zz::ado
