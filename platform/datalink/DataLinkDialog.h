#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

// Our "数据链接属性" dialog: edits one data link file. OK writes the file once the link
// connects (else it tells why and stays open); Cancel leaves the file as it was. The password
// is never shown (the edit echoes nothing readable) nor logged.
class TDataLinkDialog : public QDialog {
public:
    // Answers "" when the connection string connects, else the reason.
    using Tester = std::function<QString(const QString& connectionString)>;

    static constexpr const char* Caption = "数据链接属性";

    explicit TDataLinkDialog(const QString& udlPath, QWidget* parent = nullptr);

    // The connection test the dialog's "测试连接" runs; the data layer installs it.
    static void SetTester(Tester tester);

    // The connection string the fields describe.
    QString ConnectionString() const;

    // Makes the dialog a window inside host, as the system's dialog was docked: its own
    // background, frame and caption, its controls at its own size, above host's other controls.
    void Dock(QWidget* host);

    void btnTestClick();
    void btnOKClick();
    void btnCancelClick();
    // "...": chooses the data source of a provider that opens a file (or a FoxPro folder).
    void btnBrowseClick();

    QComboBox* cbProvider;
    QLineEdit* edtDataSource;
    QToolButton* btnBrowse;
    QLineEdit* edtUserName;
    QLineEdit* edtPassword;
    QPushButton* btnTest;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadFile();
    void ProviderChanged();
    QString path_;
    // The caption bar, shown only while the dialog is docked (a window has the system's).
    QLabel* captionBar_;
};

// Makes the shell's "open" of a .udl file show the dialog as a top-level window, as the
// system's data link dialog was.
void RegisterDataLinkOpener();
