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
    ASSERT_TRUE(QFile::link(f.srcDir.path(), f.out + "link"));
    auto& fake = zz::test::Fake();
    EXPECT_TRUE(ConfirmOverwrite(f.src, f.out, QStringLiteral("提示")));
    EXPECT_TRUE(fake.calls.empty());
    for (const QString& same :
         {f.src, f.srcDir.path(), f.out + "link/", f.src + "../" + QDir(f.src).dirName()}) {
        fake.Reset();
        EXPECT_FALSE(ConfirmOverwrite(f.src, same, QStringLiteral("提示"))) << same.toStdString();
        ASSERT_EQ(fake.Messages().size(), 1u);
        const zz::ui::Message asked = fake.Messages()[0].message;
        EXPECT_TRUE(asked.text.endsWith(QStringLiteral("将覆盖原始相片，是否继续？")));
        EXPECT_EQ(asked.buttons, zz::ui::Buttons::YesNo);
        EXPECT_EQ(asked.defaultResult, zz::ui::IdNo);
    }
    fake.results.push_back(zz::ui::IdYes);
    EXPECT_TRUE(ConfirmOverwrite(f.src, f.src, QStringLiteral("提示")));
}
