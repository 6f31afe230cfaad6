#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Query.h"
#include "platform/excel/tests/PythonXls.h"
#include "platform/text/Exception.h"
#include "tests/harness/Files.h"
#include "tests/harness/Memory.h"
#include "tests/harness/OrdinaryUser.h"
#include "tests/harness/TemporaryFolder.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>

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
// opened: the path it is opened by, when not the copy's own (a link to it).
struct People {
    QTemporaryDir dir;
    QString path = dir.filePath("people.xls");
    TADOConnection connection;
    TADOQuery query;

    explicit People(const std::function<QString(People&)>& opened = nullptr) {
        QFile::copy(test::SourceDir() + "/platform/excel/tests/data/people.xls", path);
        if (opened)
            path = opened(*this);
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
            zz::test::ExitRemoving(people.Photos().value(0) == "/照片/a.jpg" ? 3 : 2, {people.dir.path()});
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

// A workbook this user may not write, or whose folder takes no new file, opens read-only: the
// first write is refused with why before anything is stored, and the file stays as it was. The
// same holds for the file a link leads to, whatever the link's own folder allows.
TEST(WorkbookSource, AWorkbookThatCannotBeWrittenInPlaceOpensReadOnly) {
    if (!test::AsOrdinaryUser())
        return;
    struct Case {
        const char* what;
        mode_t file, folder;
        bool link;
    };
    const Case cases[] = {
        {"a read-only file", 0444, 0755, false},
        {"a folder that takes no file", 0644, 0555, false},
        {"a link to a read-only file", 0444, 0755, true},
        {"a link into a folder that takes no file", 0644, 0555, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString real, folder;
        People people([&](People& p) {
            folder = p.dir.filePath("data");
            real = folder + "/people.xls";
            EXPECT_TRUE(QDir().mkdir(folder));
            EXPECT_TRUE(QFile::rename(p.path, real));
            EXPECT_EQ(chmod(QFile::encodeName(real).constData(), c.file), 0);
            EXPECT_EQ(chmod(QFile::encodeName(folder).constData(), c.folder), 0);
            if (!c.link)
                return real;
            EXPECT_TRUE(QFile::link(real, p.dir.filePath("book.xls")));
            return p.dir.filePath("book.xls");
        });
        const QByteArray before = test::ReadBytes(real);
        const QString name = c.link ? "book.xls" : "people.xls";
        const QString why =
            c.file == 0444
                ? QStringLiteral("文件是只读的")
                : QStringLiteral("它所在的文件夹“%1”不能写入").arg(QFileInfo(folder).canonicalFilePath());
        const QString refusal = QStringLiteral("工作簿“%1”以只读方式打开，不能修改：%2。").arg(name, why);
        EXPECT_EQ(people.connection.provider().WriteRefusal(), refusal);
        try {
            people.Post("110101199001011234", QStringLiteral("照片"), "x");
            ADD_FAILURE() << "posted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), refusal);
        }
        EXPECT_EQ(test::ReadBytes(real), before);
        EXPECT_EQ(QFileInfo(people.path).isSymLink(), c.link);
        chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

// A workbook reached through a symbolic link is stored in place of the file the link leads to,
// beside which the write helper makes its new file: the link stays a link, the file it leads
// to takes the text, and nothing is left in either folder.
TEST(WorkbookSource, ALinkedWorkbookIsStoredWhereTheLinkLeads) {
    QString real;
    People people([&](People& p) {
        EXPECT_TRUE(QDir().mkdir(p.dir.filePath("data")));
        EXPECT_TRUE(QDir().mkdir(p.dir.filePath("links")));
        real = p.dir.filePath("data/people.xls");
        EXPECT_TRUE(QFile::rename(p.path, real));
        EXPECT_EQ(
            symlink("../data/people.xls", QFile::encodeName(p.dir.filePath("links/book.xls")).constData()),
            0);
        return p.dir.filePath("links/book.xls");
    });
    EXPECT_EQ(people.connection.provider().WriteRefusal(), "");
    people.Post("110101199001011234", QStringLiteral("照片"), QStringLiteral("/照片/a.jpg"));
    EXPECT_EQ(QFileInfo(people.path).symLinkTarget(), QFileInfo(real).canonicalFilePath());
    const QJsonObject book = excel::test::ReadWithXlrd(real);
    EXPECT_EQ(book["sheets"][0]["cells"]["1,4"][1].toString(), QStringLiteral("/照片/a.jpg"));
    const auto entries = [&](const QString& folder) {
        return QDir(people.dir.filePath(folder))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    EXPECT_EQ(entries("data"), QStringList{"people.xls"});
    EXPECT_EQ(entries("links"), QStringList{"book.xls"});
}

// A workbook cut inside its last directory sector is refused with its name, and stays as it
// was.
TEST(WorkbookSource, ATruncatedWorkbookIsRefusedAndLeftAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("people.xls");
    const QByteArray cut =
        test::ReadBytes(test::SourceDir() + "/platform/excel/tests/data/people.xls").left(7000);
    test::WriteBytes(path, cut);
    TADOConnection connection;
    TADOQuery query;
    try {
        connection.SetConnectionString(
            "Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=Excel 8.0;Data Source=" + path);
        query.SetConnection(&connection);
        query.SQL().Add(QStringLiteral("SELECT * FROM [人员$]"));
        query.Open();
        ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("工作簿“%1”").arg(path)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("文件已损坏或不完整"))) << e.message().toStdString();
    }
    EXPECT_EQ(test::ReadBytes(path), cut);
}

} // namespace
} // namespace zz::ado
