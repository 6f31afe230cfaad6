#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>
#include <functional>
#include <map>

// The small folder picker the database tools and the image tools share. The caller names the
// control that shall receive the folder by setting Target, shows the dialog, and "确定" writes
// the chosen folder, always ending in "/", into that control.
class TdirFrm : public QDialog {
public:
    using Receiver = std::function<void(const QString& folder)>;

    explicit TdirFrm(const QString& caption = QString(), QWidget* parent = nullptr);

    // The tag the caller sets before showing the dialog; never cleared by the dialog.
    QString Target;

    // Each program says where "确定" writes: one receiver per tag, or one for every tag
    // (the rotation and contrast tools always fill their output folder).
    void SetReceiver(const QString& tag, Receiver receiver);
    void SetReceiverForAnyTag(Receiver receiver);

    // The folder DirectoryListBox1 shows; it keeps the last one between showings.
    QString CurrentFolder() const;
    void SetCurrentFolder(const QString& folder);

    void suiButton1Click();
    void suiButton2Click();

    QTreeView* DirectoryListBox1;
    QComboBox* suiDriveComboBox1;
    QPushButton* suiButton1;
    QPushButton* suiButton2;

private:
    void suiDriveComboBox1Change();

    QFileSystemModel* model_;
    std::map<QString, Receiver> receivers_;
    Receiver anyTag_;
};

extern TdirFrm* dirFrm;
