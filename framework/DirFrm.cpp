/*
 * Builds the shared folder picker: a combo of mounted volume roots above a tree of folders from a
 * QFileSystemModel, with confirm and cancel buttons. Picking a volume moves the tree to that root.
 * Confirming passes the current folder, given a trailing slash by WithSlash, to anyTag_ if set, or
 * else to the receiver stored under Target, then closes with accept. The global dirFrm starts
 * null.
 */
#include "framework/DirFrm.h"

#include "platform/fs/Folders.h"
#include "platform/ui/Controls.h"

#include <QDir>
#include <QHBoxLayout>
#include <QStorageInfo>
#include <QVBoxLayout>

TdirFrm* dirFrm = nullptr;

TdirFrm::TdirFrm(const QString& caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    DirectoryListBox1 = new QTreeView(this);
    suiDriveComboBox1 = new QComboBox(this);
    suiButton1 = new QPushButton(QStringLiteral("确定"), this);
    suiButton2 = new QPushButton(QStringLiteral("取消"), this);

    // Linux has no drive letters: the "drives" are the mounted file systems.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            suiDriveComboBox1->addItem(volume.rootPath());

    model_ = new QFileSystemModel(this);
    // Only folders are listed, without "." and "..", so every row of the tree is a folder.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    DirectoryListBox1->setModel(model_);
    // Columns after the name (size, type and date) are hidden, leaving a plain folder tree.
    for (int column = 1; column < model_->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->setHeaderHidden(true);
    SetCurrentFolder(zz::fs::StartDir());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(suiDriveComboBox1);
    layout->addWidget(DirectoryListBox1);
    layout->addLayout(buttons);
    resize(360, 420);

    zz::ui::OnClick(suiButton1, this, [this] { suiButton1Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
    zz::ui::OnComboChange(suiDriveComboBox1, this, [this] { suiDriveComboBox1Change(); });
}

void TdirFrm::SetReceiver(const QString& tag, Receiver receiver) {
    receivers_[tag] = std::move(receiver);
}

void TdirFrm::SetReceiverForAnyTag(Receiver receiver) {
    anyTag_ = std::move(receiver);
}

// With no current row, the file-system root is returned.
QString TdirFrm::CurrentFolder() const {
    const QModelIndex index = DirectoryListBox1->currentIndex();
    return index.isValid() ? model_->filePath(index) : QDir::rootPath();
}

void TdirFrm::SetCurrentFolder(const QString& folder) {
    // A folder the model cannot index leaves the current row where it was.
    const QModelIndex index = model_->index(QDir(folder).absolutePath());
    if (!index.isValid())
        return;
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->scrollTo(index);
}

void TdirFrm::suiDriveComboBox1Change() {
    SetCurrentFolder(suiDriveComboBox1->currentText());
}

void TdirFrm::suiButton1Click() {
    const QString folder = zz::fs::WithSlash(CurrentFolder());
    // anyTag_ wins over the per-tag receivers. A Target with no receiver writes nothing, but the
    // dialog still closes with accept.
    if (anyTag_) {
        anyTag_(folder);
    } else {
        const auto receiver = receivers_.find(Target);
        if (receiver != receivers_.end())
            receiver->second(folder);
    }
    accept();
}

void TdirFrm::suiButton2Click() {
    reject();
}
