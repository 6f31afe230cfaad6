/*
 * Checks how Binding finds libimgbridge.so in the folder that zz::fs::SetProgramDir names, and how
 * it reports what it cannot find. Each test points the program folder at its empty temporary
 * folder or at the test binaries' folder. The fixture's destructor points it back at the binaries,
 * so later tests load the real library. MessageOf turns a thrown zz::Exception into text, so the
 * tests can compare failures.
 */
#include "extlib/imgbridge/Binding.h"

#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"
#include "tests/harness/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace imgbridge {
namespace {

// Gives an empty string when the operation throws nothing; only zz::Exception is caught.
QString MessageOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const zz::Exception& error) {
        return error.message();
    }
    return {};
}

class BindingTest : public ::testing::Test {
protected:
    ~BindingTest() override { zz::fs::SetProgramDir(zz::test::BinDir()); }
    QTemporaryDir programDir;
};

TEST_F(BindingTest, MissingLibraryIsReportedByTheOperationThatNeedsIt) {
    zz::fs::SetProgramDir(programDir.path());
    const QString message = MessageOf([] { Binding({Entry::Mix2}); });
    EXPECT_TRUE(message.contains(programDir.path() + "/libimgbridge.so")) << message.toStdString();
    // A window's binding starts the tool all the same and tells the same at the first use.
    const DeferredBinding deferred({Entry::Mix2});
    EXPECT_EQ(MessageOf([&] { deferred.Get(); }), message);
}

TEST_F(BindingTest, MissingEntryIsReportedByName) {
    // The probe is copied under the name Binding looks for, so the library is found and the
    // message must name the ImgToImg entry.
    ASSERT_TRUE(QFile::copy(QStringLiteral(IMGBRIDGE_PROBE_LIBRARY), programDir.filePath("libimgbridge.so")));
    zz::fs::SetProgramDir(programDir.path());
    const QString message = MessageOf([] { Binding({Entry::ImgToImg}); });
    EXPECT_TRUE(message.contains("ImgToImg")) << message.toStdString();
}

TEST_F(BindingTest, EntriesComeFromTheProgramFolder) {
    zz::fs::SetProgramDir(zz::test::BinDir());
    const Binding onlyMix2({Entry::Mix2});
    EXPECT_FALSE(onlyMix2.Mix2(programDir.filePath("missing.bmp"), programDir.filePath("out.jpg")));
    // An entry not asked for is not callable: ImgToImg on a binding of Mix2 alone throws instead
    // of returning false.
    EXPECT_FALSE(MessageOf([&] { onlyMix2.ImgToImg("a", "b", 1, 3, 90); }).isEmpty());
    const Binding both({Entry::ImgToImg, Entry::Mix2});
    EXPECT_FALSE(both.ImgToImg(programDir.filePath("missing.bmp"), programDir.filePath("out.jpg"), 1, 3, 90));
}

} // namespace
} // namespace imgbridge
