// Every file the fetch tool and the libraries it shares write, with a symbolic link planted at
// its path beforehand (as another user could plant one in a shared start folder): the link is
// replaced by the new file and the file it pointed at stays as it was.
#include "PicfetchApp.h"

#include "extlib/imgbridge/Binding.h"
#include "extlib/piccompose/Cpiccompose.h"
#include "imgprc/FileName.h"
#include "platform/datalink/DataLinkDialog.h"
#include "platform/jpeg/JpegImage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <sys/stat.h>

namespace {

// One step of the program or of a library that writes files, and the paths where links are planted
// before it runs.
struct Writer {
    const char* what;
    QStringList paths;           // where links are planted
    std::function<void()> write; // the step that writes them
};

// Returns the first visible data link dialog among the top-level windows, or null when none is
// open.
TDataLinkDialog* OpenLinkDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<TDataLinkDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

TEST(PlantedLinks, EveryWriterReplacesALinkAndNeverWritesThroughIt) {
    Picfetch app;
    QTemporaryDir elsewhere, work;
    const QString victim = elsewhere.filePath("victim");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    // A fixed mode, independent of the umask, so any chmod made through a link shows up.
    ASSERT_EQ(chmod(QFile::encodeName(victim).constData(), 0644), 0);
    const auto start = [&](const char* name) { return app.start.filePath(name); };
    const auto out = [&](const char* name) { return app.out.filePath(name); };
    const auto scratch = [&](const char* name) { return work.filePath(name); };
    const QString linked = start("linked.mdb");
    // A database for the data link steps to point at.
    MakePhotoDatabase(linked, {{"linked", PhotoBytes(8, 8, "JPG")}});
    // Source photo for the JPEG class and the conversion library steps.
    const QString jpeg = scratch("photo.jpg");
    {
        QFile file(jpeg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PhotoBytes(16, 12, "JPG"));
    }
    imgbridge::Binding bridge({imgbridge::Entry::ImgToImg, imgbridge::Entry::Mix2});

    // The steps run in this order and build on each other. The first opens the database that the
    // fetch reads. The data link dialog, its timers and the second save then follow one another,
    // and the last save leaves the status checked at the end.
    const Writer writers[] = {
        {"settings file",
         {start("mvtool_picfetch.ini")},
         [&] {
             app.Open({{"a", PhotoBytes(8, 8, "JPG")}, {"b", PhotoBytes(8, 8, "BMP")}});
             app.form2->panel->suiButton8Click();
         }},
        {"photos and their pictures",
         {out("a.jpg"), out("b.bmp"), out("b.bmp.part"), out("a.jpg.part")},
         [&] {
             app.form2->cbName1->setEditText("name");
             app.form2->cbImage->setEditText("photo");
             app.FetchInto(app.out.path());
         }},
        {"data link working copy",
         {start("mvtool_picfetch.udl")},
         [&] {
             app.form2->panel->suiButton5Click();
             TDataLinkDialog* dialog = OpenLinkDialog();
             ASSERT_NE(dialog, nullptr);
             dialog->edtDataSource->setText(linked);
             dialog->btnOKClick();
         }},
        {"data link connection copy",
         {app.driveC.filePath("mvtool_picfetch.udl")},
         [&] {
             app.form2->panel->Timer1Timer();
             app.form2->panel->Timer2Timer();
         }},
        {"data link saved copy",
         {start("toolsave_picfetch.udl")},
         [&] { app.form2->panel->suiButton8Click(); }},
        {"JPEG class",
         {scratch("saved.jpg")},
         [&] {
             zz::jpeg::TJPEGImage picture;
             picture.LoadFromFile(jpeg);
             picture.SaveToFile(scratch("saved.jpg"));
         }},
        {"conversion library",
         {scratch("c.bmp"), scratch("c.png"), scratch("c.tif"), scratch("m.jpg")},
         [&] {
             for (const auto& [name, type] :
                  {std::pair{"c.bmp", imgprc::FormatBmp}, std::pair{"c.png", imgprc::FormatPng},
                   std::pair{"c.tif", imgprc::FormatTif}})
                 EXPECT_TRUE(bridge.ImgToImg(jpeg, scratch(name), imgprc::FormatJpg, type, 0)) << name;
             EXPECT_TRUE(bridge.Mix2(jpeg, scratch("m.jpg")));
         }},
        {"composition library",
         {scratch("MV00001.bmp"), scratch("MV00002.jpg")},
         [&] {
             Cpiccompose library(zz::test::BinDir() + "/libpiccompose.so");
             // All three entry points must have loaded before any is called.
             ASSERT_TRUE(library.Init && library.CreatePic && library.Save);
             library.Init();
             library.CreatePic(40, 30);
             EXPECT_TRUE(library.Save(QFile::encodeName(scratch("MV00001.bmp")).constData(), 0, 0));
             EXPECT_TRUE(library.Save(QFile::encodeName(scratch("MV00002.jpg")).constData(), 1, 80));
             library.Release();
         }},
    };
    for (const Writer& writer : writers) {
        for (const QString& path : writer.paths)
            ASSERT_TRUE(QFile::link(victim, path)) << writer.what;
        // An ASSERT inside a step's lambda ends only that step; the checks below still run for it.
        writer.write();
        // A link at a name no writer uses any more (".part") stays a link, to a file that stays
        // as it was.
        for (const QString& path : writer.paths) {
            const QFileInfo written(path);
            EXPECT_EQ(written.isSymLink(), path.endsWith(".part"))
                << writer.what << ": " << path.toStdString();
        }
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "precious") << writer.what;
        // Only the permission and special bits are compared, so a change of mode made through the
        // link is caught.
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(victim).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u) << writer.what;
    }
    // The last save's status shows that the final step succeeded.
    EXPECT_EQ(app.form2->panel->lblState->text(), QStringLiteral("设置保存成功"));
    // No step showed a message.
    EXPECT_TRUE(zz::test::Fake().Messages().empty());
}
