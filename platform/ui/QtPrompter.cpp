#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zz::ui {
namespace {

QMessageBox::Icon ToQt(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

class QtPrompter final : public Prompter {
public:
    int Show(const Message& m) override {
        QMessageBox box(ToQt(m.icon), m.caption, m.text, QMessageBox::NoButton, QApplication::activeWindow());
        if (m.skinned) {
            std::vector<QPushButton*> buttons;
            for (const QString& caption : m.buttonCaptions)
                buttons.push_back(box.addButton(caption, QMessageBox::AcceptRole));
            box.exec();
            for (std::size_t i = 0; i < buttons.size(); ++i)
                if (box.clickedButton() == buttons[i])
                    return static_cast<int>(i) + 1;
            return buttons.size() > 1 ? 2 : 1;
        }
        struct Choice {
            QMessageBox::StandardButton button;
            int result;
        };
        std::vector<Choice> choices;
        switch (m.buttons) {
        case Buttons::Ok:
            choices = {{QMessageBox::Ok, IdOk}};
            break;
        case Buttons::OkCancel:
            choices = {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}};
            break;
        case Buttons::YesNo:
            choices = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}};
            break;
        case Buttons::YesNoCancel:
            choices = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
            break;
        }
        QMessageBox::StandardButtons all;
        for (const Choice& c : choices)
            all |= c.button;
        box.setStandardButtons(all);
        const int pressed = box.exec();
        for (const Choice& c : choices)
            if (pressed == c.button)
                return c.result;
        return choices.size() > 1 ? IdCancel : IdOk;
    }

    QString OpenFile(const FileRequest& r) override {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), r.caption, r.folder, r.filter);
    }

    QString SaveFile(const FileRequest& r, int* chosenFilter) override {
        const QString start = r.fileName.isEmpty() ? r.folder : r.folder + r.fileName;
        const QStringList filters = r.filter.split(QStringLiteral(";;"));
        QString selected = filters.value(r.filterIndex - 1);
        const QString path =
            QFileDialog::getSaveFileName(QApplication::activeWindow(), r.caption, start, r.filter, &selected);
        if (chosenFilter != nullptr)
            *chosenFilter = int(filters.indexOf(selected)) + 1;
        return path;
    }

    QString ChooseFolder(const FileRequest& r) override {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), r.caption, r.folder);
    }

    int ShowModal(QDialog& dialog) override { return dialog.exec(); }

    void ShowException(const QString& caption, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
};

QtPrompter& qtPrompter() {
    static QtPrompter instance;
    return instance;
}

Prompter* current = nullptr;

} // namespace

Prompter& prompter() {
    return current ? *current : qtPrompter();
}

void SetPrompter(Prompter* p) {
    current = p;
}

int MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon) {
    Message m;
    m.text = text;
    m.caption = caption;
    m.buttons = buttons;
    m.icon = icon;
    return prompter().Show(m);
}

void ShowMessage(const QString& text) {
    MessageBox(text, QCoreApplication::applicationName());
}

int SkinnedDialog(const QString& caption, const QString& text, const QStringList& buttonCaptions, Icon icon) {
    Message m;
    m.text = text;
    m.caption = caption;
    m.icon = icon;
    m.skinned = true;
    m.buttonCaptions = buttonCaptions;
    return prompter().Show(m);
}

} // namespace zz::ui
