/*
 * Tests the checks made before a run over folders. RefuseFolders returns an empty string, or the
 * reason a source or output folder is refused. ConfirmOverwrite asks through the fake message box
 * when the output is the source folder under any spelling. WeighPictures weighs a file by the
 * pixels its header declares. Each test builds its own temporary Folders pair.
 */
#include "imgtools/RunFolders.h"
#include "imgtools/tests/Pictures.h"

#include <QFile>

using namespace imgtools;
using namespace imgtools::test;

TEST(RunFolders, AMissingOrUnwritableFolderIsRefusedByName) {
    Folders f;
    WriteBytes(f.src + "file", "x");
    struct Case {
        QString source, output, refusal;
    };
    // An empty output is accepted. A path through a plain file is reported as a folder that does
    // not exist.
    const std::vector<Case> cases = {
        {f.src, f.out, ""},
        {f.src, "", ""},
        {f.src + "missing/", f.out, QStringLiteral("文件夹“%1missing/”不存在！").arg(f.src)},
        {f.src, f.out + "missing/", QStringLiteral("文件夹“%1missing/”不存在！").arg(f.out)},
        {f.src, f.src + "file/", QStringLiteral("文件夹“%1file/”不存在！").arg(f.src)},
        // Not even the super-user may create a file there.
        {f.src, "/proc/", QStringLiteral("无法在文件夹“/proc/”中写入文件！")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefuseFolders(c.source, c.output), c.refusal) << c.output.toStdString();
}

TEST(RunFolders, TheSourceFolderAsOutputIsAskedAboutWithNoAsTheDefault) {
    Folders f;
    // out/link is a symbolic link to the source folder, one of the spellings below that must count
    // as the same folder.
    ASSERT_TRUE(QFile::link(f.srcDir.path(), f.out + "link"));
    auto& fake = zz::test::Fake();
    EXPECT_TRUE(ConfirmOverwrite(f.src, f.out, QStringLiteral("提示")));
    EXPECT_TRUE(fake.calls.empty());
    for (const QString& same :
         {f.src, f.srcDir.path(), f.out + "link/", f.src + "../" + QDir(f.src).dirName()}) {
        // Reset clears earlier calls, so each spelling must ask exactly one question. No answer is
        // queued, and the expected false matches the default No.
        fake.Reset();
        EXPECT_FALSE(ConfirmOverwrite(f.src, same, QStringLiteral("提示"))) << same.toStdString();
        ASSERT_EQ(fake.Messages().size(), 1u);
        const zz::ui::Message asked = fake.Messages()[0].message;
        EXPECT_TRUE(asked.text.endsWith(QStringLiteral("将覆盖原始相片，是否继续？")));
        EXPECT_EQ(asked.buttons, zz::ui::Buttons::YesNo);
        EXPECT_EQ(asked.defaultResult, zz::ui::IdNo);
    }
    // A queued Yes is the next answer, so the same folder is then accepted.
    fake.results.push_back(zz::ui::IdYes);
    EXPECT_TRUE(ConfirmOverwrite(f.src, f.src, QStringLiteral("提示")));
}

// A picture weighs its header's pixels times the bytes its work holds for each; a file whose
// header cannot be read, or declares more than the pixel limit, weighs nothing, as its work
// fails before it takes memory.
TEST(RunFolders, APictureWeighsThePixelsItsHeaderDeclares) {
    Folders f;
    MakePicture(f.src + "photo.jpg", 40, 30, "JPG");
    MakePicture(f.src + "scan.bmp", 17, 9, "BMP");
    WriteBytes(f.src + "broken.jpg", "not a picture");
    // A BMP header of 20000 x 20000 pixels at 24 bits and no pixels.
    QByteArray huge("BM");
    // Appends value as four bytes, lowest byte first.
    const auto append32 = [&huge](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            huge.append(char((value >> shift) & 0xFF));
    };
    append32(54);
    append32(0);
    append32(54);
    append32(40);
    append32(20000);
    append32(20000);
    huge.append("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i)
        append32(0);
    WriteBytes(f.src + "huge.bmp", huge);
    struct Case {
        QString name;
        long long weight;
    };
    // Each weight is width times height times the 7 passed below: 40 * 30 * 7 = 8400 for
    // photo.jpg. A missing file weighs nothing, like an unreadable one.
    for (const Case& c : std::vector<Case>{{"photo.jpg", 40 * 30 * 7},
                                           {"scan.bmp", 17 * 9 * 7},
                                           {"broken.jpg", 0},
                                           {"missing.jpg", 0},
                                           {"huge.bmp", 0}})
        EXPECT_EQ(WeighPictures(f.src, 7).weigh(c.name), c.weight) << c.name.toStdString();
}
