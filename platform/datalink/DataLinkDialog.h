#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

// Our "数据链接属性" dialog: edits one data link file. OK writes the file; Cancel leaves it as
// it was. The password is never shown (the edit echoes nothing readable) nor logged.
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

    void btnTestClick();
    void btnOKClick();
    void btnCancelClick();

    QComboBox* cbProvider;
    QLineEdit* edtDataSource;
    QLineEdit* edtUserName;
    QLineEdit* edtPassword;
    QPushButton* btnTest;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void LoadFile();
    QString path_;
};

// Makes the shell's "open" of a .udl file show the dialog as a top-level window, as the
// system's data link dialog was.
void RegisterDataLinkOpener();
