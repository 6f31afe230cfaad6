/*
 * Drives the panel's data-link path from start to end. suiButton5Click opens the link dialog and
 * starts Timer1. Timer1Timer docks the dialog into the main window and hands over to Timer2.
 * Timer2Timer polls the working link file until ADOConnection3 connects, then stops. The tests
 * check that order of calls, the lists filled after a connect, the docked dialog's layout, saving
 * through suiButton8Click and reopening after Restart through suiButton6Click, and links that
 * fail, offer no table or have no delivered template.
 */
#include "Fixture.h"

#include "platform/ado/ConnectionString.h"
#include "platform/datalink/DataLinkDialog.h"
#include "platform/dbf/DbfTable.h"
#include "tests/harness/Isql.h"
#include "tests/harness/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <functional>
#include <sys/stat.h>

using framework::DM;

TEST(DataLink, TheTimersDockTheDialogWaitForItAndConnect) {
    Tool tool;
    DeliverTemplate(tool);
    const QString mdb = tool.StartFile("link.mdb");
    // The single table L with fields a and b is what later fills cbName1 and becomes the table
    // line of the saved settings.
    MakeDatabase(mdb, "create table L(a text, b text);");

    // Nothing connects here: the test runs each timer tick by hand below, so every step of the
    // handover can be checked on its own.
    tool.panel->suiButton5Click();
    EXPECT_TRUE(tool.panel->Timer1->isActive());
    TDataLinkDialog* dialog = OpenLinkDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isWindow());

    tool.panel->Timer1Timer(); // docks the dialog into the main window
    EXPECT_FALSE(dialog->isWindow());
    // Once docked, the dialog belongs to the panel's main window instead of being a window of its
    // own.
    EXPECT_EQ(dialog->window(), tool.panel->window());
    EXPECT_FALSE(tool.panel->Timer1->isActive());
    EXPECT_TRUE(tool.panel->Timer2->isActive());

    tool.panel->Timer2Timer(); // the working copy is still empty: wait
    EXPECT_TRUE(tool.panel->Timer2->isActive());
    EXPECT_FALSE(DM->ADOConnection3->Connected());

    // btnOKClick accepts a source that connects, so the next poll finds a filled working copy and
    // connects through it.
    dialog->cbProvider->setCurrentText("Microsoft.Jet.OLEDB.4.0");
    dialog->edtDataSource->setText(mdb);
    dialog->btnOKClick();
    tool.panel->Timer2Timer();
    EXPECT_FALSE(tool.panel->Timer2->isActive());
    EXPECT_TRUE(DM->ADOConnection3->Connected());
    EXPECT_EQ(tool.panel->lblState->text(), QStringLiteral("数据链接打开成功!!"));
    // L is the only table, so its fields a and b fill cbName1 in their source order.
    EXPECT_EQ(Items(tool.cbName1), QStringList({"a", "b"}));
    // The shared query moves onto the link connection, off the file connection ADOConnection1.
    EXPECT_EQ(DM->ADOQuery1->Connection(), DM->ADOConnection3);

    struct stat st {};
    // Masking st_mode with 0777 keeps only the permission bits; 0600 means only the owner may read
    // and write the connection copy.
    ASSERT_EQ(stat(QFile::encodeName(DM->ConnectionCopyPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Saved, then reopened at a later start through the saved copy.
    tool.panel->suiButton8Click();
    QFile ini(tool.StartFile("mvtool_picrename.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Four CRLF lines: the kind word "udllink", two lines holding a single space each, then table
    // L. The link itself is kept in toolsave_picrename.udl, not in this file.
    EXPECT_EQ(ini.readAll(), QByteArray("udllink\r\n \r\n \r\nL\r\n"));
    EXPECT_TRUE(QFile::exists(tool.StartFile("toolsave_picrename.udl")));
    // With the working copy removed, the reopen below can only go through the saved copy.
    QFile::remove(tool.StartFile("mvtool_picrename.udl"));
    tool.Restart();
    tool.panel->suiButton6Click();
    // No message may be shown: the saved link reopens silently and gives the same fields again.
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
    EXPECT_TRUE(DM->ADOConnection3->Connected());
    EXPECT_EQ(Items(tool.cbName1), QStringList({"a", "b"}));
}

// Docked into the main window, the dialog is a window in the window: its own background,
// frame and caption, its controls at its own size, above the grid.
TEST(DataLink, TheDockedDialogPaintsAsAWindowAboveTheGrid) {
    Tool tool;
    DeliverTemplate(tool);
    // The window is resized and shown so that geometry, childAt and grab reflect a real layout.
    tool.window->resize(900, 560);
    tool.panel->setGeometry(tool.window->rect());
    tool.window->show();
    tool.panel->suiButton5Click();
    TDataLinkDialog* dialog = OpenLinkDialog();
    ASSERT_NE(dialog, nullptr);
    tool.panel->Timer1Timer();
    ASSERT_EQ(dialog->parentWidget(), tool.window.get());
    // Lets pending layout and paint events run before any geometry is read.
    QApplication::processEvents();

    EXPECT_TRUE(tool.window->rect().contains(dialog->geometry()));
    QLabel* caption = nullptr;
    // The caption is looked up as a visible label with its text, since the docked dialog draws its
    // own caption.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == QStringLiteral("数据链接属性"))
            caption = label;
    ASSERT_NE(caption, nullptr) << "the caption shows inside the docked dialog";
    const QList<QWidget*> controls = {caption,           dialog->cbProvider,  dialog->edtDataSource,
                                      dialog->btnBrowse, dialog->edtUserName, dialog->edtPassword,
                                      dialog->btnTest,   dialog->btnOK,       dialog->btnCancel};
    // For each pair of controls: both lie inside the dialog, each is at least its minimum size
    // hint, and no two overlap. Indices are printed on failure.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect area = controls[i]->geometry();
        EXPECT_TRUE(dialog->rect().contains(area)) << i;
        EXPECT_GE(area.width(), controls[i]->minimumSizeHint().width()) << i;
        EXPECT_GE(area.height(), controls[i]->minimumSizeHint().height()) << i;
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(area.intersects(controls[j]->geometry())) << i << " over " << j;
    }
    const QPoint centre = dialog->geometry().center();
    // childAt returns the topmost widget at the dialog's centre; if it is neither the dialog nor
    // one of its children, something, such as the grid, is stacked above it.
    QWidget* top = tool.window->childAt(centre);
    EXPECT_TRUE(top == dialog || dialog->isAncestorOf(top)) << "the grid is drawn over the dialog";

    // Below its last row of buttons the dialog shows its own background, not the grid.
    EXPECT_TRUE(dialog->autoFillBackground());
    const QImage shot = tool.window->grab().toImage();
    // Four pixels above the dialog's bottom edge, at its centre x: inside the dialog but below its
    // buttons. The pixel there must match the palette's Window colour that autoFillBackground
    // paints.
    const QPoint margin(centre.x(), dialog->geometry().bottom() - 4);
    ASSERT_EQ(tool.window->childAt(margin), dialog);
    EXPECT_EQ(shot.pixelColor(margin), dialog->palette().color(QPalette::Window));
    dialog->close();
}

TEST(DataLink, FoxProAndFirebirdLinksConnectAndReopenAtALaterStart) {
    struct Case {
        const char* provider;
        // For FoxPro the source is the folder holding people.dbf; for Firebird it is the .gdb file
        // that isql creates.
        std::function<QString(Tool&)> make; // returns the data source
        const char* table;
    } cases[] = {
        {"VFPOLEDB",
         [](Tool& tool) {
             QDir(tool.start.path()).mkpath("fox");
             zz::dbf::CreateTable(tool.StartFile("fox/people.dbf"), zz::dbf::Flavor::FoxPro,
                                  {{"NAME", 'C', 10, 0}});
             return tool.StartFile("fox");
         },
         "people"},
        {"IBOLE.Provider.v4",
         [](Tool& tool) {
             const QString gdb = tool.StartFile("people.gdb");
             zz::test::RunIsql(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\n"
                                              "CREATE TABLE PEOPLE (NAME VARCHAR(20));\nCOMMIT;\n")
                                   .arg(gdb));
             return gdb;
         },
         "PEOPLE"},
    };
    for (const Case& c : cases) {
        Tool tool;
        DeliverTemplate(tool);
        const QString source = c.make(tool);
        tool.panel->suiButton5Click();
        TDataLinkDialog* dialog = OpenLinkDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->cbProvider->setCurrentText(c.provider);
        dialog->edtDataSource->setText(source);
        dialog->btnOKClick();
        // Both timers run right after OK. Docking and polling in a row must end with a connection.
        tool.panel->Timer1Timer();
        tool.panel->Timer2Timer();
        EXPECT_TRUE(DM->ADOConnection3->Connected()) << c.provider;
        // The table name reads back as each source spells it: lower case from the dbf file name,
        // upper case from the Firebird table.
        EXPECT_EQ(tool.panel->cbTableName->currentText(), c.table) << c.provider;

        tool.panel->suiButton8Click();
        tool.Restart();
        tool.panel->suiButton6Click();
        EXPECT_TRUE(zz::test::Fake().Messages().empty()) << c.provider;
        // After Restart the saved link reopens on ADOConnection3, not on the file connection.
        EXPECT_TRUE(DM->ADOQuery1->Active()) << c.provider;
        EXPECT_EQ(DM->ADOQuery1->Connection(), DM->ADOConnection3) << c.provider;
    }
}

TEST(DataLink, ALinkThatFailsOrOffersNoTableStopsThePolling) {
    struct Case {
        const char* name;
        // When true, the database is deleted between OK and the first poll, so the accepted link
        // no longer connects.
        bool goneAfterOk; // the database removed once the dialog accepted it
    } cases[] = {{"database gone", true}, {"no table", false}};
    for (const Case& c : cases) {
        Tool tool;
        DeliverTemplate(tool);
        const QString mdb = tool.StartFile("x.mdb");
        // An empty script leaves a database with no table, which is the "no table" case.
        MakeDatabase(mdb, "");
        tool.panel->suiButton5Click();
        TDataLinkDialog* dialog = OpenLinkDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->edtDataSource->setText(mdb);
        dialog->btnOKClick();
        if (c.goneAfterOk)
            QFile::remove(mdb);
        tool.panel->Timer1Timer();
        tool.panel->Timer2Timer();
        // Either way Timer2 stops instead of polling forever, and no message is shown.
        EXPECT_FALSE(tool.panel->Timer2->isActive()) << c.name;
        EXPECT_TRUE(zz::test::Fake().Messages().empty()) << c.name;
    }
}

// "确定" on a source that does not exist used to close the dialog, open nothing and keep the
// bad link for "保存数据设置": it tells why, stays open, and the open source stays as it was.
TEST(DataLink, OkOnASourceThatDoesNotConnectTellsWhyAndKeepsTheOpenSource) {
    Tool tool;
    DeliverTemplate(tool);
    const QString mdb = tool.StartFile("a.mdb");
    MakeDatabase(mdb, "create table T(x text);");
    // Fake().paths answers the file dialog, so suiButton4Click opens a.mdb on ADOConnection1
    // first.
    zz::test::Fake().paths = {mdb};
    tool.panel->suiButton4Click();
    ASSERT_EQ(tool.panel->lblState->text(), QStringLiteral("数据文件打开成功!!"));

    tool.panel->suiButton5Click();
    TDataLinkDialog* dialog = OpenLinkDialog();
    ASSERT_NE(dialog, nullptr);
    tool.panel->Timer1Timer();
    dialog->cbProvider->setCurrentText("Microsoft.Jet.OLEDB.4.0");
    dialog->edtDataSource->setText(tool.StartFile("missing.mdb"));
    // OK on a missing file shows one text starting "连接失败：", keeps the dialog open and leaves the
    // working copy empty (size 0).
    dialog->btnOKClick();
    const QStringList texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("连接失败："))) << texts[0].toStdString();
    EXPECT_FALSE(dialog->isHidden());
    EXPECT_EQ(QFileInfo(tool.StartFile("mvtool_picrename.udl")).size(), 0);

    tool.panel->Timer2Timer(); // still waiting for a link that connects
    EXPECT_TRUE(tool.panel->Timer2->isActive());
    EXPECT_FALSE(DM->ADOConnection3->Connected());
    // The query stays on ADOConnection1 and stays active, and the status text is unchanged.
    EXPECT_EQ(DM->ADOQuery1->Connection(), DM->ADOConnection1);
    EXPECT_TRUE(DM->ADOQuery1->Active());
    EXPECT_EQ(tool.panel->lblState->text(), QStringLiteral("数据文件打开成功!!"));
    // Saving now writes the "file" kind, so the failed link never reaches the settings.
    tool.panel->suiButton8Click();
    QFile ini(tool.StartFile("mvtool_picrename.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().startsWith("file\r\n"));

    // Mended in the same dialog, the link connects.
    dialog->edtDataSource->setText(mdb);
    dialog->btnOKClick();
    EXPECT_TRUE(dialog->isHidden());
    tool.panel->Timer2Timer();
    EXPECT_EQ(tool.panel->lblState->text(), QStringLiteral("数据链接打开成功!!"));
    EXPECT_EQ(DM->ADOQuery1->Connection(), DM->ADOConnection3);
}

TEST(DataLink, AMissingTemplateIsReportedAndStartsNoTimer) {
    Tool tool;
    // Without DeliverTemplate there is no template to copy: suiButton5Click throws and Timer1 is
    // never started.
    EXPECT_ANY_THROW(tool.panel->suiButton5Click());
    EXPECT_FALSE(tool.panel->Timer1->isActive());
}
