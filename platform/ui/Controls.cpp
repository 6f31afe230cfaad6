/*
 * Clears a combo box's items silently, restoring an editable box's text.
 */
#include "platform/ui/Controls.h"

namespace zz::ui {

void ClearItems(QComboBox* box) {
    const QString text = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    if (box->isEditable())
        box->setEditText(text);
}

} // namespace zz::ui
