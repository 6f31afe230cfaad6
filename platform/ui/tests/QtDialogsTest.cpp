#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace zz::ui;

namespace {
// What a column of the view needs to show every row whole (a protected member of the view).
struct ColumnNeeds : QTreeView {
    using QTreeView::sizeHintForColumn;
};
int Needed(const QTreeView& view, int column) {
    const auto sizeHint = &ColumnNeeds::sizeHintForColumn;
    return std::max((view.*sizeHint)(column), view.header()->sectionSizeHint(column));
}
} // namespace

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
    // The dialog keeps its column widths in the user's settings: start from none, and leave the
    // user's own alone.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QTemporaryDir folder;
    QDir(folder.path()).mkdir("子文件夹");
    QFile(folder.filePath(QStringLiteral("人员照片数据库.mdb"))).open(QIODevice::WriteOnly);
    FileRequest request;
    request.filter = QStringLiteral("Access数据库文件(*.mdb);;Excel(*.xls)");
    request.folder = folder.path();
    for (FileChoice choice : {FileChoice::Open, FileChoice::Save, FileChoice::Folder}) {
        const auto dialog = MakeFileDialog(request, choice, nullptr);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        auto* view = dialog->findChild<QTreeView*>();
        ASSERT_NE(view, nullptr);
        // The folder is listed by a thread of the file model: wait for its rows.
        QDeadlineTimer deadline(5000);
        while (view->model()->rowCount(view->rootIndex()) == 0 && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::processEvents();
        ASSERT_GT(view->model()->rowCount(view->rootIndex()), 0);
        view->doItemsLayout();
        for (int column = 0; column < view->header()->count(); ++column) {
            if (view->header()->isSectionHidden(column))
                continue;
            EXPECT_GE(view->columnWidth(column), Needed(*view, column)) << int(choice) << ":" << column;
        }
        dialog->close();
    }
}
