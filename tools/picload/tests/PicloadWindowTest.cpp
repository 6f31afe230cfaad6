/*
 * Drives the import window (TForm5) through its handlers. It covers the preview of the target
 * column, switching tables, what a run needs before it starts, and its confirmation question. It
 * also covers progress and event handling during a run, photos that cannot be converted, duplicate
 * keys, sources that cannot be written, workbook and folder sources, and the data-link dialog's
 * timer. MakePeople builds records holding a good BMP, a null, a JPEG and bytes that are no
 * picture, so ClickRow can walk the preview through each case. Every test builds its own Picload
 * and reads the messages shown from the fake; questions are answered from the results queued in
 * fake.results.
 */
#include "Picload.h"

#include "platform/dbf/DbfTable.h"
#include "tests/harness/OrdinaryUser.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTimer>
#include <sys/stat.h>

using picload::TForm5;

namespace {

// Encodes a plain picture in the given format and returns it as hex, for use in an SQL x''
// literal.
QString PictureHex(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::blue);
    QByteArray bytes;
    // QBuffer writes the encoded picture straight into bytes, so no file is needed.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QString::fromLatin1(bytes.toHex());
}

// people(id, photo, path) with a001's photo a 30x40 BMP, b002's empty, c003's a 20x10 JPEG (as
// another program may store it) and d004's no picture; a table other(x, y).
QString MakePeople(const QString& folder) {
    const QString path = folder + "/people.mdb";
    // %1 and %2 are filled with the BMP and JPEG hex; d004 gets a short literal that starts like a
    // BMP but holds no picture.
    const QByteArray sql =
        QStringLiteral("create table people(id text, photo blob, path text);"
                       "insert into people values('a001', x'%1', null), ('b002', null, null),"
                       "  ('c003', x'%2', null), ('d004', x'424d00', null);"
                       "create table other(x text, y blob);")
            .arg(PictureHex(30, 40, "BMP"), PictureHex(20, 10, "JPG"))
            .toUtf8();
    MakeDatabase(path, sql.constData());
    return path;
}

void ClickRow(TForm5& form, int row) {
    // The click handler reads the grid's current row, so the index is set before the handler is
    // called.
    form.panel->DBGrid1->setCurrentIndex(form.panel->gridModel->index(row, 0));
    form.DBGrid1CellClick();
}

} // namespace

TEST(PicloadWindow, TheTargetCheckGatesThePreview) {
    Picload app;
    TForm5& form = *app.form5;
    auto& fake = zz::test::Fake();
    // Nothing connected: neither handler says anything.
    form.cbPicSelect();
    form.DBGrid1CellClick();
    EXPECT_TRUE(fake.calls.empty());

    app.Open(MakePeople(app.start.path()));
    EXPECT_EQ(form.panel->lblState->text(), QStringLiteral("数据文件打开成功!!"));
    // The target list is filled from the query's columns as soon as the file opens.
    EXPECT_EQ(Items(form.cbPic), QStringList({"id", "photo", "path"}));
    // With an empty target the first message appears; path is a text column, so choosing it gives
    // the second, and the flag stays 0.
    form.cbPicSelect();
    EXPECT_EQ(form.PicFieldChosen, 0);
    form.cbPic->setEditText("path");
    form.cbPicSelect();
    EXPECT_EQ(form.PicFieldChosen, 0);
    // With the flag at 0, the click gives the third message and the preview stays empty.
    ClickRow(form, 0);
    EXPECT_TRUE(form.suiDBImage1->pixmap().isNull());
    EXPECT_EQ(fake.Texts(),
              QStringList({QStringLiteral("你没有选择字段"), QStringLiteral("你选择字段的字段不是Image字段"),
                           QStringLiteral("你没有选择字段或者选择的字段不是Image字段")}));
    // The three notices share one caption and the Information icon and are unskinned, unlike the
    // run's question later on.
    for (const auto& call : fake.Messages()) {
        EXPECT_EQ(call.message.caption, QStringLiteral("提示"));
        EXPECT_EQ(call.message.icon, zz::ui::Icon::Information);
        EXPECT_FALSE(call.message.skinned);
    }

    fake.Reset();
    form.cbPic->setEditText("photo");
    form.cbPicSelect();
    // Only a binary column sets the flag that allows the preview.
    EXPECT_EQ(form.PicFieldChosen, 1);
    ClickRow(form, 0);
    EXPECT_EQ(form.suiDBImage1->pixmap().size(), QSize(30, 40));
    EXPECT_TRUE(form.InfoLabl->text().isEmpty());
    // An empty photo is told under the preview, which keeps its picture.
    ClickRow(form, 1);
    EXPECT_EQ(form.InfoLabl->text(), QStringLiteral("没有图片艾"));
    EXPECT_EQ(form.suiDBImage1->pixmap().size(), QSize(30, 40));
    ClickRow(form, 2);
    EXPECT_TRUE(form.InfoLabl->text().isEmpty());
    // A JPEG also previews, at 20x10, so the preview does not depend on BMP.
    EXPECT_EQ(form.suiDBImage1->pixmap().size(), QSize(20, 10));
    EXPECT_TRUE(fake.calls.empty());
    // d004's bytes throw on the click, and the preview keeps the last good picture.
    EXPECT_THROW(ClickRow(form, 3), zz::Exception);
    EXPECT_EQ(form.suiDBImage1->pixmap().size(), QSize(20, 10));
}

TEST(PicloadWindow, AnotherTableClearsTheColumnChoicesAndThePreview) {
    Picload app;
    TForm5& form = *app.form5;
    app.Open(MakePeople(app.start.path()));
    form.cbID->setEditText("id");
    form.cbPic->setEditText("photo");
    form.cbPicSelect();
    ClickRow(form, 0);
    ASSERT_FALSE(form.suiDBImage1->pixmap().isNull());

    // A name that is no table changes nothing.
    form.panel->cbTableName->setEditText("nosuch");
    EXPECT_THROW(form.panel->cbTableNameChange(), zz::Exception);
    EXPECT_EQ(Items(form.cbPic), QStringList({"id", "photo", "path"}));
    EXPECT_EQ(form.cbPic->currentText(), "photo");

    // Switching tables clears the choices and the preview, resets the flag, and refills both lists
    // from the new table.
    app.PickTable("other");
    EXPECT_TRUE(form.cbID->currentText().isEmpty());
    EXPECT_TRUE(form.cbPic->currentText().isEmpty());
    EXPECT_EQ(Items(form.cbID), QStringList({"x", "y"}));
    EXPECT_EQ(Items(form.cbPic), QStringList({"x", "y"}));
    EXPECT_TRUE(form.suiDBImage1->pixmap().isNull());
    EXPECT_EQ(form.PicFieldChosen, 0);
    EXPECT_EQ(framework::DM->ADOQuery1->FieldNames(), QStringList({"x", "y"}));
    // The preview asks for a column again instead of reading one that is gone.
    form.DBGrid1CellClick();
    EXPECT_EQ(zz::test::Fake().Texts(),
              QStringList{QStringLiteral("你没有选择字段或者选择的字段不是Image字段")});
}

TEST(PicloadWindow, TheRunNeedsAQueryColumnsAndAFolderAndAsksFirst) {
    Picload app;
    TForm5& form = *app.form5;
    auto& fake = zz::test::Fake();
    WritePhoto(app.Photo("a001.jpg"), 8, 8, "JPG");
    form.cbID->setEditText("id");
    form.cbPic->setEditText("photo");
    // Nothing connected: nothing happens.
    form.suiButton2Click();
    EXPECT_TRUE(fake.calls.empty());

    const QString db = MakePeople(app.start.path());
    app.Open(db);
    // No folder chosen, or the folder dialog dismissed: the caption "像片目录:" is no folder.
    form.suiButton2Click();
    form.suiButton1Click();
    EXPECT_EQ(form.lblPath->text(), QStringLiteral("像片目录:"));
    form.suiButton2Click();
    EXPECT_EQ(fake.Texts(), QStringList(2, QStringLiteral("请先选择像片路径!")));

    // An empty key or target text stops before any column is read, silently.
    fake.Reset();
    // A key of one space counts as empty, as does the empty target at 500.
    app.Import(" ", "no such column");
    app.Import("id", "");
    EXPECT_TRUE(fake.Texts().isEmpty());
    // A non-empty target that names no column throws from the column lookup, still before any
    // message is shown.
    EXPECT_THROW(app.Import("id", "no such column"), zz::Exception);
    EXPECT_TRUE(fake.Texts().isEmpty());

    // The question answered "取消" stores nothing.
    fake.results = {2};
    app.Import("id", "photo");
    ASSERT_EQ(fake.Messages().size(), 1);
    const zz::ui::Message question = fake.Messages()[0].message;
    EXPECT_EQ(question.text, QStringLiteral("是否向photo字段中录入像片信息?"));
    EXPECT_TRUE(question.skinned);
    EXPECT_EQ(question.caption, QStringLiteral("提示框"));
    EXPECT_EQ(question.buttonCaptions, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_EQ(question.icon, zz::ui::Icon::Warning);
    // a001 still holds its original 30x40 BMP, so the cancelled run stored nothing.
    EXPECT_EQ(BitmapSize(ReadBack(framework::JetConnectionString(db), "people", "id", "photo")["a001"]),
              QSize(30, 40));

    // A folder without a matching photo still ends with the end message.
    fake.Reset();
    // With no photo matching a record, the run stores nothing and ends with a different end
    // message.
    QFile::rename(app.Photo("a001.jpg"), app.Photo("zzz.jpg"));
    app.Import("id", "photo");
    EXPECT_EQ(fake.Texts(),
              QStringList({QStringLiteral("是否向photo字段中录入像片信息?"), QStringLiteral("导入完毕!!")}));
    EXPECT_EQ(fake.Messages()[1].message.buttonCaptions, question.buttonCaptions);
    // The bar ends at 100 even when nothing matched.
    EXPECT_EQ(form.suiProgressBar1->value(), 100);
}

// The bar shows the share of the records filled while the photos are stored, and the window
// handles its events (paints) between photos but cannot be closed under the run.
TEST(PicloadWindow, TheBarMovesAndTheWindowRepaintsAsPhotosAreStored) {
    struct Case {
        int records;
        int photos;
        QList<int> values; // the bar's positions, from 50 left by an earlier run
    };
    // Three photos among 3 records move the bar by thirds, 33, 66 and then 99 before the end sets
    // 100; among 101 records the same three photos reach only 2.
    for (const Case& c : {Case{3, 3, {0, 33, 66, 99, 100}}, Case{101, 3, {0, 1, 2, 100}}}) {
        SCOPED_TRACE(c.records);
        Picload app;
        QByteArray sql = "create table people(id text, photo blob);";
        for (int i = 1; i <= c.records; ++i)
            sql += "insert into people(id) values('p" + QByteArray::number(i) + "');";
        const QString db = app.start.filePath("people.mdb");
        MakeDatabase(db, sql.constData());
        for (int i = 1; i <= c.photos; ++i)
            WritePhoto(app.Photo(QStringLiteral("p%1.jpg").arg(i)), 4, 4, "JPG");
        app.Open(db);
        app.form5->suiProgressBar1->setValue(50);
        // The spy starts after the bar is set to 50, so only the run's own changes are recorded.
        QSignalSpy spy(app.form5->suiProgressBar1, &QProgressBar::valueChanged);
        bool handledInRun = false;
        // Starts true, so the test also fails if the posted check never runs.
        bool closedInRun = true;
        QObject::connect(app.form5->suiProgressBar1, &QProgressBar::valueChanged, [&](int value) {
            if (value == 0) // posted now, it runs only if the window's events are handled under the run
                QTimer::singleShot(0, [&] {
                    handledInRun = app.form5->suiProgressBar1->value() < 100;
                    // close() returns false when the window refuses to close, which is expected
                    // while a run is in progress.
                    closedInRun = app.form5->close();
                });
        });
        app.Import("id", "photo");
        QList<int> values;
        for (const QList<QVariant>& signal : spy)
            values << signal[0].toInt();
        EXPECT_EQ(values, c.values);
        EXPECT_TRUE(handledInRun);
        EXPECT_FALSE(closedInRun);
    }
}

// With one working file reused for every photo and the conversion unchecked, a photo that
// cannot be read would leave the previous person's picture there, stored under this key.
TEST(PicloadWindow, APhotoThatCannotBeConvertedStoresNothingForItAndTheRunGoesOn) {
    struct Case {
        const char* kind;
        const char* bad; // a file whose content cannot be converted
        QByteArray content;
    };
    QByteArray truncatedJpeg;
    {
        QBuffer buffer(&truncatedJpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage(64, 64, QImage::Format_RGB888).save(&buffer, "JPG");
        // Cutting the file to a third keeps the JPEG header but loses its picture data.
        truncatedJpeg.truncate(truncatedJpeg.size() / 3);
    }
    // The BMP case starts with BM, but no bitmap follows.
    const Case cases[] = {{"bmp", "a002.bmp", "BM and no bitmap after it"},
                          {"jpg", "a002.jpg", truncatedJpeg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        zz::test::Fake().Reset();
        Picload app;
        const QString db = app.start.filePath("people.mdb");
        MakeDatabase(db, "create table people(id text, photo blob);"
                         "insert into people(id) values('a001'), ('a002'), ('a003');");
        WritePhoto(app.Photo(QStringLiteral("a001.%1").arg(c.kind)), 12, 16,
                   c.kind == QByteArray("bmp") ? "BMP" : "JPG");
        zz::test::WriteBytes(app.Photo(c.bad), c.content);
        WritePhoto(app.Photo(QStringLiteral("a003.%1").arg(c.kind)), 12, 16,
                   c.kind == QByteArray("bmp") ? "BMP" : "JPG");
        app.Open(db);
        // The run's working folder goes here, to be seen gone afterwards.
        QTemporaryDir temp;
        // Set after temp is created, so only the run's own working files go there.
        qputenv("TMPDIR", temp.path().toUtf8());
        app.Import("id", "photo", c.kind);
        const QStringList texts = zz::test::Fake().Texts();
        ASSERT_EQ(texts.size(), 2);
        const QString end = texts[1];
        EXPECT_TRUE(end.startsWith(QStringLiteral("导入 2 张像片，1 张像片没有导入。"))) << end.toStdString();
        EXPECT_TRUE(end.contains(c.bad)) << end.toStdString();
        EXPECT_FALSE(end.contains(temp.path())) << "a working path is private";
        const auto rows = ReadBack(framework::JetConnectionString(db), "people", "id", "photo");
        EXPECT_EQ(BitmapSize(rows.at("a001")), QSize(12, 16));
        // a002 stays empty instead of taking a001's picture.
        EXPECT_TRUE(rows.at("a002").toByteArray().isEmpty());
        EXPECT_EQ(BitmapSize(rows.at("a003")), QSize(12, 16));
        // Unset before the check, so later temporary folders go back to their usual place.
        qunsetenv("TMPDIR");
        EXPECT_TRUE(QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << "the working files stay behind";
    }
}

TEST(PicloadWindow, TheFirstOfTwoRecordsWithOneKeyGetsThePhoto) {
    Picload app;
    const QString db = app.start.filePath("people.mdb");
    // A001 and a001 both match a001.jpg without regard to case; n tells the two records apart.
    MakeDatabase(db, "create table people(n integer, id text, photo blob);"
                     "insert into people values(1, 'A001', null), (2, 'a001', null);");
    WritePhoto(app.Photo("a001.jpg"), 10, 12, "JPG");
    app.Open(db);
    app.Import("id", "photo");
    const auto rows = ReadBack(framework::JetConnectionString(db), "people", "n", "photo");
    // ReadBack keys by n as text, so the records are found as "1" and "2".
    EXPECT_EQ(BitmapSize(rows.at("1")), QSize(10, 12));
    EXPECT_TRUE(rows.at("2").toByteArray().isEmpty());
}

TEST(PicloadWindow, SourcesThatCannotBeWrittenAreRefusedBeforeAnythingIsStored) {
    Picload app;
    // A genuine Access file, read-only here.
    const QString access = app.start.filePath("access.mdb");
    ASSERT_TRUE(QFile::copy(zz::test::SourceDir() + "/platform/ado/tests/data/testV1997.mdb", access));
    WritePhoto(app.Photo("a.jpg"), 8, 8, "JPG");
    app.Open(access);
    ASSERT_TRUE(framework::DM->ADOQuery1->Active());
    try {
        // A and B are columns of the copied file; the refusal must come before any photo is
        // stored.
        app.Import("A", "B");
        ADD_FAILURE() << "nothing refused the write";
    } catch (const zz::Exception& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据表不能写入，没有导入像片：")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("以只读方式打开"))) << e.message().toStdString();
    }
}

// A workbook this user may not write is refused as the Access file is, before any photo is
// stored, and stays as it was.
TEST(PicloadWindow, AWorkbookThatCannotBeWrittenIsRefusedBeforeAnythingIsStored) {
    // Returns early when AsOrdinaryUser is false, because the check needs a user whom the 0444
    // mode actually stops.
    if (!zz::test::AsOrdinaryUser())
        return;
    Picload app;
    QTemporaryDir data;
    const QString workbook = data.filePath("people.xls");
    ASSERT_TRUE(QFile::copy(zz::test::SourceDir() + "/platform/excel/tests/data/people.xls", workbook));
    // 0444 makes the workbook read-only for everyone.
    ASSERT_EQ(chmod(QFile::encodeName(workbook).constData(), 0444), 0);
    const QByteArray before = zz::test::ReadBytes(workbook);
    WritePhoto(app.Photo("110101199001011234.jpg"), 8, 8, "JPG");
    app.Open(workbook);
    try {
        app.Import(QStringLiteral("身份证号"), QStringLiteral("照片"));
        ADD_FAILURE() << "nothing refused the write";
    } catch (const zz::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("数据表不能写入，没有导入像片：工作簿“people.xls”以只读方式打开，不能修改："
                                 "文件是只读的。"));
    }
    // The refused workbook keeps its exact bytes.
    EXPECT_EQ(zz::test::ReadBytes(workbook), before);
}

TEST(PicloadWindow, AWorkbookOpensInPlaceWithEverySheetATable) {
    Picload app;
    QTemporaryDir data;
    const QString workbook = data.filePath("people.xls");
    RunPython(
        QStringLiteral(
            "import xlwt\nb = xlwt.Workbook(encoding='utf-8')\n"
            "s = b.add_sheet('staff')\ns.write(0, 0, 'id')\ns.write(0, 1, 'name')\ns.write(1, 0, 'a001')\n"
            "t = b.add_sheet('guests')\nt.write(0, 0, 'code')\nb.save(r'%1')\n")
            .arg(workbook));
    app.Open(workbook);
    // Each sheet is listed as a bracketed table name ending in $, and the first sheet is opened.
    EXPECT_EQ(Items(app.form5->panel->cbTableName), QStringList({"[staff$]", "[guests$]"}));
    EXPECT_EQ(app.form5->panel->cbTableName->currentText(), "[staff$]");
    EXPECT_EQ(Items(app.form5->cbID), QStringList({"id", "name"}));
    EXPECT_EQ(app.form5->panel->lblState->text(), QStringLiteral("数据文件打开成功!!"));
    // The header row gives the column names, which leaves a001 as the one record.
    EXPECT_EQ(framework::DM->ADOQuery1->RecordCount(), 1);
    // Nothing is imported or written beside the program.
    EXPECT_TRUE(QDir(app.start.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    app.PickTable("[guests$]");
    EXPECT_EQ(Items(app.form5->cbID), QStringList{"code"});
}

TEST(PicloadWindow, AFoxProFolderOpensNoTableUntilOneIsPicked) {
    Picload app;
    QTemporaryDir data;
    // The table of the last source would be opened in the folder if its name stayed.
    app.Open(MakePeople(app.start.path()));
    ASSERT_EQ(app.form5->panel->cbTableName->currentText(), "people");
    zz::dbf::CreateTable(data.filePath("people.dbf"), zz::dbf::Flavor::FoxPro, {{"ID", 'C', 10, 0}});
    zz::dbf::CreateTable(data.filePath("staff.dbf"), zz::dbf::Flavor::FoxPro, {{"CODE", 'C', 10, 0}});
    // Cleared, so the check at 708 shows that opening the folder reports no success before a table
    // is picked.
    app.form5->panel->lblState->setText("");
    // Opening one .dbf lists every .dbf in its folder but selects none, so no table is queried
    // yet.
    app.Open(data.filePath("staff.dbf"));
    EXPECT_EQ(Items(app.form5->panel->cbTableName), QStringList({"people", "staff"}));
    EXPECT_TRUE(app.form5->panel->cbTableName->currentText().isEmpty());
    EXPECT_FALSE(framework::DM->ADOQuery1->Active());
    EXPECT_TRUE(app.form5->panel->lblState->text().isEmpty());
    // Only the pick opens the query and fills the column lists.
    app.PickTable("staff");
    EXPECT_TRUE(framework::DM->ADOQuery1->Active());
    EXPECT_EQ(Items(app.form5->cbID), QStringList{"CODE"});
}

TEST(PicloadWindow, TheDataLinkWaitStartsEvenWhenPreparingTheDialogFails) {
    Picload app;
    QTemporaryDir noTemplate;
    // An empty program folder leaves the dialog without the template it prepares from.
    zz::fs::SetProgramDir(noTemplate.path());
    EXPECT_THROW(app.form5->panel->suiButton5Click(), zz::Exception);
    // The timer is started even though preparing the dialog threw.
    EXPECT_TRUE(app.form5->panel->Timer1->isActive());
    // Stopped, so it does not fire after the fixture is destroyed.
    app.form5->panel->Timer1->stop();
}
