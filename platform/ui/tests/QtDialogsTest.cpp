#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace zz::ui;

TEST(QtDialogs, AMessageBoxIsAsWideAsItsCaption) {
    // A short text under a longer caption, as the data link dialog's connection test shows.
    for (const char* caption : {"数据链接属性", "保存路径不能为空，请在设置里选择保存路径"}) {
        QMessageBox box(QMessageBox::Information, QString::fromUtf8(caption),
                        QStringLiteral("测试连接成功。"), QMessageBox::Ok);
        box.setModal(false);
        FitCaption(box);
        box.show();
        QApplication::processEvents();
        EXPECT_GE(box.width(), CaptionWidth(box.windowTitle(), box.font())) << caption;
        box.close();
    }
}

TEST(QtDialogs, TheFileDialogShowsItsColumnsWhole) {
    FileRequest request;
    request.filter = QStringLiteral("Access数据库文件(*.mdb);;Excel(*.xls)");
    request.folder = QDir::tempPath();
    for (FileChoice choice : {FileChoice::Open, FileChoice::Save, FileChoice::Folder}) {
        const auto dialog = MakeFileDialog(request, choice, nullptr);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        QApplication::processEvents();
        auto* view = dialog->findChild<QTreeView*>();
        ASSERT_NE(view, nullptr);
        int needed = 0;
        for (int column = 0; column < view->header()->count(); ++column)
            needed += view->header()->sectionSizeHint(column);
        EXPECT_GE(view->viewport()->width(), needed);
        dialog->close();
    }
}
