#pragma once

#include "platform/ui/Prompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <memory>

// How the Qt prompter builds its windows, apart from showing them, so their shape can be tested.
namespace zz::ui {

// Widens box so that a title bar shows its whole caption: a short text would otherwise make
// the box narrower than its caption, which the window manager then cuts off.
void FitCaption(QMessageBox& box);

// The width a title bar needs for caption: the text in a bold face, the window icon and the
// title bar's buttons.
int CaptionWidth(const QString& caption, const QFont& font);

enum class FileChoice { Open, Save, Folder };

// The file or folder dialog for request, at a size where its columns show whole.
std::unique_ptr<QFileDialog> MakeFileDialog(const FileRequest& request, FileChoice choice, QWidget* parent);

} // namespace zz::ui
