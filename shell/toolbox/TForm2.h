#pragma once

#include "shell/toolbox/TitleRecord.h"

#include <QDialog>

class QFrame;
class QLabel;

namespace toolbox {

class UrlLabel;

// The about box: the texts of the title file, centred in the area left of the picture.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    TitleRecord TitleInfo{};

    QFrame* Panel1;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    UrlLabel* suiURLLabel1;
    QLabel* Image2;

    void FormShow();
    void suiURLLabel1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CentreLeftOfPicture(QLabel* label, const QString& text);
};

extern TForm2* Form2;

} // namespace toolbox
