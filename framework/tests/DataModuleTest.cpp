/*
 * Tests DM->OpenDataFile and the settings file behind the panel's save and load buttons. Each
 * OpenDataFile call takes the next entry of the fake file dialog's Fake().paths, where an empty
 * entry means cancel. It picks a provider by extension, returns a kind word and sets FileStem.
 * suiButton8Click writes the four-line settings file; after Restart, suiButton6Click reopens from
 * it. The tests cover each kind, unknown extensions, failed connections, byte-exact round trips, a
 * file that cannot be read or written, and defaults that cannot be used.
 */
#include "Fixture.h"

#include "platform/ado/ConnectionString.h"
#include "platform/dbf/DbfTable.h"
#include "tests/harness/Files.h"
#include "tests/harness/NoHang.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>

using framework::DM;

TEST(OpenDataFile, ConnectsEachKindAndReportsItsWord) {
    Tool tool;
    QDir(tool.start.path()).mkpath("data.old");
    const QString mdb = tool.StartFile("data.old/People.MDB");
    // The folder name holds a dot and the extension is upper case, yet the kind is "mdb" and the
    // stem "People". The stem comes from the file name alone.
    MakeDatabase(mdb, "create table B(x text); create table A(y text);");
    QDir(tool.start.path()).mkpath("fox");
    zz::dbf::CreateTable(tool.StartFile("fox/x.dbf"), zz::dbf::Flavor::FoxPro, {{"NAME", 'C', 10, 0}});

    auto& fake = zz::test::Fake();
    // Three answers for the three calls below, in order. The empty one is the cancel.
    fake.paths = {mdb, tool.StartFile("fox/x.dbf"), ""};
    EXPECT_EQ(DM->OpenDataFile(), "mdb");
    EXPECT_EQ(DM->FileStem, "People");
    const auto jet = zz::ado::ConnectionString::Parse(DM->ADOConnection1->ConnectionString());
    EXPECT_EQ(jet.Value("Provider"), "Microsoft.Jet.OLEDB.4.0");
    EXPECT_EQ(jet.Value("Data Source"), mdb);
    EXPECT_TRUE(DM->ADOConnection1->Connected());
    EXPECT_EQ(DM->ADOQuery1->Connection(), DM->ADOConnection1);

    EXPECT_EQ(DM->OpenDataFile(), "dbf");
    EXPECT_EQ(DM->FileStem, "x");
    const auto fox = zz::ado::ConnectionString::Parse(DM->ADOConnection1->ConnectionString());
    EXPECT_EQ(fox.Value("Provider"), "VFPOLEDB");
    // For a dbf, the data source is the folder holding the file, not the file itself.
    EXPECT_EQ(fox.Value("Data Source"), tool.StartFile("fox"));

    const QString before = DM->ADOConnection1->ConnectionString();
    EXPECT_EQ(DM->OpenDataFile(), "cancel");
    // A cancel leaves the connection string and the open connection as they were.
    EXPECT_EQ(DM->ADOConnection1->ConnectionString(), before);
    EXPECT_TRUE(DM->ADOConnection1->Connected());
}

TEST(OpenDataFile, UnknownKindsAndNamesWithoutADotChangeNoConnection) {
    Tool tool;
    const QString mdb = tool.StartFile("a.mdb");
    MakeDatabase(mdb, "create table T(x text);");
    auto& fake = zz::test::Fake();
    // A .txt file and a name with no extension both give "error" without touching the connection
    // or FileStem, and without any message.
    fake.paths = {mdb, tool.StartFile("notes.txt"), tool.StartFile("noextension")};
    ASSERT_EQ(DM->OpenDataFile(), "mdb");
    const QString before = DM->ADOConnection1->ConnectionString();
    EXPECT_EQ(DM->OpenDataFile(), "error");
    EXPECT_EQ(DM->OpenDataFile(), "error");
    EXPECT_EQ(DM->ADOConnection1->ConnectionString(), before);
    EXPECT_EQ(DM->FileStem, "a");
    EXPECT_TRUE(fake.Messages().empty());
}

TEST(OpenDataFile, AFailedConnectionWarnsByKindAndLeavesTheConnectionClosed) {
    Tool tool;
    QFile bad(tool.StartFile("broken.mdb"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file has the .mdb extension but its content is not a database, so the connect itself
    // fails.
    bad.write("this is not a database at all, neither SQLite nor Jet");
    bad.close();
    auto& fake = zz::test::Fake();
    fake.paths = {tool.StartFile("broken.mdb"), tool.StartFile("missing.gdb")};
    EXPECT_EQ(DM->OpenDataFile(), "error");
    EXPECT_EQ(DM->OpenDataFile(), "error");
    const auto messages = fake.Messages();
    // One warning per failure, worded by kind: the Jet text for .mdb and the InterBase text for
    // .gdb, both skinned with the warning icon.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message.text, QStringLiteral("数据连接出错,请安装JET驱动!!"));
    EXPECT_EQ(messages[1].message.text, QStringLiteral("数据连接出错,请安装INTERBASE驱动!!"));
    EXPECT_TRUE(messages[0].message.skinned);
    EXPECT_EQ(messages[0].message.icon, zz::ui::Icon::Warning);
    EXPECT_FALSE(DM->ADOConnection1->Connected());
}

TEST(SettingsFile, SavesAndLoadsADataFileByteForByte) {
    Tool tool;
    const QString mdb = tool.StartFile("人员.mdb");
    MakeDatabase(mdb, "create table 照片(姓名 text);");
    zz::test::Fake().paths = {mdb};
    tool.panel->suiButton4Click();
    ASSERT_EQ(tool.panel->lblState->text(), QStringLiteral("数据文件打开成功!!"));
    tool.panel->suiButton8Click();
    EXPECT_EQ(tool.panel->lblState->text(), QStringLiteral("设置保存成功"));

    QFile ini(tool.StartFile("mvtool_picrename.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The expected bytes are GB18030: "file", the connection string, "mdb" and the table name,
    // each line ending in CRLF.
    const QByteArray expected =
        zz::text::EncodeGb18030(QStringLiteral("file\r\n") + DM->ADOConnection1->ConnectionString() +
                                QStringLiteral("\r\nmdb\r\n照片\r\n"));
    EXPECT_EQ(ini.readAll(), expected);

    tool.Restart();
    tool.panel->suiButton6Click();
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
    EXPECT_EQ(tool.panel->cbTableName->currentText(), QStringLiteral("照片"));
    EXPECT_EQ(Items(tool.cbName1), QStringList{QStringLiteral("姓名")});
    EXPECT_TRUE(DM->ADOQuery1->Active());
    // A fresh start's kind is empty, and a save then writes an empty kind line.
    tool.panel->suiButton8Click();
    QFile again(tool.StartFile("mvtool_picrename.ini"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().contains("\r\n\r\n"));
}

TEST(SettingsFile, FoldersAndTablesReadBackAsWritten) {
    // Each name is used as the folder, the file stem and the table name. All three must survive
    // the write and read back.
    for (const QString& name : zz::test::NamesValidInBothEncodings()) {
        Tool tool;
        QDir(tool.start.path()).mkdir(name);
        const QString mdb = tool.StartFile(name + "/" + name + ".mdb");
        MakeDatabase(mdb, QStringLiteral("create table %1(x text);").arg(name).toUtf8().constData());
        zz::test::Fake().paths = {mdb};
        tool.panel->suiButton4Click();
        tool.panel->suiButton8Click();
        ASSERT_EQ(tool.panel->lblState->text(), QStringLiteral("设置保存成功")) << name.toStdString();
        tool.Restart();
        // Messages are cleared so that only the load's own messages are checked.
        zz::test::Fake().Reset();
        tool.panel->suiButton6Click();
        EXPECT_TRUE(zz::test::Fake().Messages().empty()) << name.toStdString();
        EXPECT_EQ(tool.panel->cbTableName->currentText(), name);
        EXPECT_TRUE(DM->ADOQuery1->Active()) << name.toStdString();
    }
}

TEST(SettingsFile, AFifoInItsPlaceIsAFileThatCannotBeRead) {
    Tool tool;
    const QString fifo = tool.StartFile("mvtool_picrename.ini");
    zz::test::MakeFifo(fifo);
    // LoadDataSettings must return false instead of waiting for a writer on the FIFO. The second
    // callable releases the FIFO so the test cannot hang.
    zz::test::ReturnsWithoutBlocking([] { EXPECT_FALSE(DM->LoadDataSettings()); },
                                     [&] { zz::test::ReleaseFifo(fifo); });
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("读取INI文件失败!")});
}

TEST(SettingsFile, SavingWithoutAnOpenQueryWarnsAndTouchesNothing) {
    Tool tool;
    // With no query open, the save only warns. No settings file is created and the status label
    // keeps its first text.
    tool.panel->suiButton8Click();
    EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("请连接需要的数据表!")});
    EXPECT_FALSE(QFile::exists(tool.StartFile("mvtool_picrename.ini")));
    EXPECT_EQ(tool.panel->lblState->text(), QStringLiteral("状态栏"));
}

TEST(SettingsFile, NoUsableDefaultShowsOneMessage) {
    struct Case {
        const char* name;
        // An empty array means no settings file is written.
        QByteArray contents; // empty: no file
    } cases[] = {
        {"missing file", {}},
        {"unknown first line", "something\r\n \r\n \r\nT\r\n"},
        {"table gone", {}}, // filled below with a real connection
    };
    for (Case& c : cases) {
        Tool tool;
        if (QByteArray(c.name) == "table gone") {
            const QString mdb = tool.StartFile("a.mdb");
            MakeDatabase(mdb, "create table T(x text);");
            // This case writes a valid connection naming table Gone, which a.mdb lacks. The file
            // is written as UTF-8, not GB18030.
            c.contents = ("file\r\n" + framework::JetConnectionString(mdb) + "\r\nmdb\r\nGone\r\n").toUtf8();
        }
        if (!c.contents.isEmpty()) {
            QFile ini(tool.StartFile("mvtool_picrename.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.contents);
        }
        zz::test::Fake().Reset();
        tool.panel->suiButton6Click();
        // Every case, whatever stopped it, ends in exactly this one message.
        EXPECT_EQ(zz::test::Fake().Texts(), QStringList{QStringLiteral("没有默认数据!")}) << c.name;
    }
}
