#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace drvsetup {

// The installer window: its texts come from "config.ini" beside the program; one button
// starts the setup programs that file lists, the list and "安装" install one database driver
// from "tools/driverlist.ini".
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The folder of the program file, ending in "/": both list files and every program they
    // name are found relative to it.
    QString ExeDir;
    // The lines of "config.ini" and the driver lines of "tools/driverlist.ini".
    QStringList Memo2;
    QStringList inimemo;
    // The working folder of started programs: the start folder, then the folder of the last
    // driver installer started.
    QString CurrentFolder;

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label2;
    QPushButton* suiButton1;
    QComboBox* cbDriver;
    QPushButton* suiButton2;

    void suiButton1Click();
    void suiButton2Click();

private:
    void ReadDriverList();
    void ReadConfig();
    void StartProgram(const QString& path, const QString& line);
    int ChosenDriver() const;
};

extern TForm1* Form1;

} // namespace drvsetup
