/*
 * Implements the real Qt prompter and the global switch that lets tests replace it. Each message
 * box, file dialog and exception box is built on demand, parented to the active window and run
 * with exec(). Message boxes are also widened by FitCaption. Results map back to the platform's
 * Result values or to 1-based button and filter numbers. prompter() returns the installed
 * Prompter, or a function-static QtPrompter when none is set. MessageBox, AskYesNo, ShowMessage
 * and SkinnedDialog fill in a Message and send it through prompter().
 */
#include "platform/ui/Prompter.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeView>

namespace zz::ui {
namespace {

// Icon::None and any value the switch does not list give NoIcon.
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

// Wide and tall enough for the name, size, type and date columns of the detail view and the
// places beside them, with room left for long names.
constexpr QSize kFileDialogSize(820, 500);

// chosenFilter, when given, receives the 1-based filter the user left chosen.
QString Choose(const FileRequest& request, FileChoice choice, int* chosenFilter = nullptr) {
    // exec() runs a nested event loop until the dialog closes, and the unique_ptr deletes the
    // dialog on return.
    const auto dialog = MakeFileDialog(request, choice, QApplication::activeWindow());
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    if (chosenFilter != nullptr)
        *chosenFilter = int(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
    // With the single-file modes used here only the first path counts, and value(0) gives an empty
    // string when nothing is selected.
    return dialog->selectedFiles().value(0);
}

class QtPrompter final : public Prompter {
public:
    int Show(const Message& m) override {
        QMessageBox box(ToQt(m.icon), m.caption, m.text, QMessageBox::NoButton, QApplication::activeWindow());
        // Every caption button gets AcceptRole, so the result comes from which button was clicked,
        // not from exec()'s return value.
        if (m.skinned) {
            std::vector<QPushButton*> buttons;
            for (const QString& caption : m.buttonCaptions)
                buttons.push_back(box.addButton(caption, QMessageBox::AcceptRole));
            FitCaption(box);
            box.exec();
            for (std::size_t i = 0; i < buttons.size(); ++i)
                if (box.clickedButton() == buttons[i])
                    return static_cast<int>(i) + 1;
            // When the clicked button matches none of them, the result is 2 with several buttons
            // and 1 with one.
            return buttons.size() > 1 ? 2 : 1;
        }
        struct Choice {
            QMessageBox::StandardButton button;
            int result;
        };
        std::vector<Choice> choices;
        // Each choice ties a Qt standard button to the platform Result that it stands for.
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
        // Only a defaultResult that names a shown button sets a default. A value of 0, or IdCancel
        // on a YesNo box, leaves Qt's own choice.
        for (const Choice& c : choices)
            if (c.result == m.defaultResult)
                box.setDefaultButton(c.button);
        FitCaption(box);
        // For standard buttons, exec() returns the StandardButton value that was pressed, which
        // the loop below maps back.
        const int pressed = box.exec();
        for (const Choice& c : choices)
            if (pressed == c.button)
                return c.result;
        // With no match, the box reads as Cancel when it has more than one button and as OK
        // otherwise.
        return choices.size() > 1 ? IdCancel : IdOk;
    }

    QString OpenFile(const FileRequest& r) override { return Choose(r, FileChoice::Open); }
    QString SaveFile(const FileRequest& r, int* chosenFilter) override {
        return Choose(r, FileChoice::Save, chosenFilter);
    }
    QString ChooseFolder(const FileRequest& r) override { return Choose(r, FileChoice::Folder); }

    // The dialog is shown as it stands, and its result code is exec()'s return value.
    int ShowModal(QDialog& dialog) override { return dialog.exec(); }

    void ShowException(const QString& caption, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, QApplication::activeWindow());
        FitCaption(box);
        box.exec();
    }
};

QtPrompter& qtPrompter() {
    // One instance serves the whole program and is created on first use.
    static QtPrompter instance;
    return instance;
}

// Null means no Prompter is installed, so prompter() falls back to the Qt one.
Prompter* current = nullptr;

} // namespace

int CaptionWidth(const QString& caption, const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    constexpr int kIconAndButtons = 160;
    // For example, a caption 240 pixels wide in bold needs 240 + 160 = 400.
    return QFontMetrics(bold).horizontalAdvance(caption) + kIconAndButtons;
}

void FitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // When the box's layout is not a grid, the box is left unchanged.
    if (grid == nullptr)
        return;
    // A zero-height spacer with Minimum width, in a new bottom row spanning every column, makes
    // the box at least the caption's width without adding visible space. The grid takes ownership
    // of the item.
    grid->addItem(new QSpacerItem(CaptionWidth(box.windowTitle(), box.font()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

std::unique_ptr<QFileDialog> MakeFileDialog(const FileRequest& request, FileChoice choice, QWidget* parent) {
    // For a save the default name is appended to the folder without a separator, so the folder
    // needs its trailing slash. Open and folder choices start in the folder alone.
    const QString start = choice == FileChoice::Save && !request.fileName.isEmpty()
                              ? request.folder + request.fileName
                              : request.folder;
    auto dialog = std::make_unique<QFileDialog>(parent, request.caption, start, request.filter);
    const QStringList filters = dialog->nameFilters();
    // An out-of-range filterIndex, 0 included, leaves the filter Qt selects by default.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog->selectNameFilter(filters[request.filterIndex - 1]);
    switch (choice) {
    case FileChoice::Open:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileChoice::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case FileChoice::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // The name column takes the room left; size, type and date are as wide as what they show.
    if (auto* view = dialog->findChild<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // expandedTo keeps the larger of each dimension: a hint of 600x550 gives 820x550.
    dialog->resize(dialog->sizeHint().expandedTo(kFileDialogSize));
    return dialog;
}

Prompter& prompter() {
    return current ? *current : qtPrompter();
}

void SetPrompter(Prompter* p) {
    // The pointer is not owned, so the caller keeps the Prompter alive until it is replaced or
    // reset with nullptr.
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

int AskYesNo(const QString& text, const QString& caption, Result defaultAnswer) {
    Message m;
    m.text = text;
    m.caption = caption;
    m.buttons = Buttons::YesNo;
    m.icon = Icon::Question;
    m.defaultResult = defaultAnswer;
    // Any answer other than IdYes, including IdCancel from a fake or a closed box, counts as IdNo.
    return prompter().Show(m) == IdYes ? IdYes : IdNo;
}

void ShowMessage(const QString& text) {
    // The box keeps the default Ok button and shows no icon.
    MessageBox(text, QCoreApplication::applicationName());
}

int SkinnedDialog(const QString& caption, const QString& text, const QStringList& buttonCaptions, Icon icon) {
    Message m;
    m.text = text;
    m.caption = caption;
    m.icon = icon;
    m.skinned = true;
    m.buttonCaptions = buttonCaptions;
    // The returned number is the 1-based position of the clicked caption in buttonCaptions.
    return prompter().Show(m);
}

} // namespace zz::ui
