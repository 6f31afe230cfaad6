/*
 * Tests the folder picker TdirFrm. SetReceiver ties a tag to a callback and Target chooses the
 * tag. suiButton1Click passes the current folder, ending in one slash, to the receiver of that tag
 * and accepts; suiButton2Click rejects.
 */
#include "framework/DirFrm.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Two line edits, one for each receiver.
struct PicrenameParams {
    QLineEdit suiEdit3, suiEdit4;
};
} // namespace

TEST(DirFrm, OkWritesTheFolderWithItsClosingSlashIntoTheTaggedControlOnly) {
    QTemporaryDir root;
    QDir(root.path()).mkdir("photos");
    TdirFrm dialog;
    PicrenameParams params;
    dialog.SetReceiver("path1", [&](const QString& f) { params.suiEdit3.setText(f); });
    dialog.SetReceiver("path2", [&](const QString& f) { params.suiEdit4.setText(f); });

    dialog.Target = "path1";
    dialog.SetCurrentFolder(root.filePath("photos"));
    dialog.suiButton1Click();
    // Only the path1 receiver is called; path2's edit stays empty.
    EXPECT_EQ(params.suiEdit3.text(), root.filePath("photos") + "/");
    EXPECT_EQ(params.suiEdit4.text(), "");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    dialog.Target = "path2";
    dialog.SetCurrentFolder("/");
    dialog.suiButton1Click();
    EXPECT_EQ(params.suiEdit4.text(), "/"); // a root gets no second slash
    EXPECT_EQ(params.suiEdit3.text(), root.filePath("photos") + "/");
    EXPECT_EQ(dialog.Target, "path2");
}

TEST(DirFrm, UnknownTagsAndCancelWriteNothing) {
    QTemporaryDir root;
    TdirFrm dialog;
    QString written = "unchanged";
    dialog.SetReceiver("path3", [&](const QString& f) { written = f; });
    dialog.SetCurrentFolder(root.path());
    // An empty tag, an unregistered tag and a tag in the wrong case each match no receiver, so
    // tags are compared exactly.
    for (const char* tag : {"", "path1", "PATH3"}) {
        dialog.Target = tag;
        dialog.suiButton1Click();
    }
    dialog.Target = "path3";
    dialog.suiButton2Click();
    EXPECT_EQ(written, "unchanged");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(DirFrm, TheImageToolsReceiveTheFolderWhateverTheTag) {
    QTemporaryDir root;
    // The title comes from the constructor. SetReceiverForAnyTag is called while Target is never
    // set, and the folder still arrives.
    TdirFrm dialog(QStringLiteral("图像路径"));
    QString outDir;
    dialog.SetReceiverForAnyTag([&](const QString& f) { outDir = f; });
    dialog.SetCurrentFolder(root.path());
    dialog.suiButton1Click();
    EXPECT_EQ(outDir, root.path() + "/");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("图像路径"));
    // The next showing starts where the last one ended.
    EXPECT_EQ(dialog.CurrentFolder(), root.path());
}
