/*
 * Shows text in the skinned dialog "suiDialog" only when condition holds, and returns condition
 * either way.
 */
#include "tools/printsheet/Warn.h"

#include "platform/ui/Prompter.h"

namespace printsheet {

bool WarnIf(bool condition, const QString& text) {
    if (condition)
        zz::ui::SkinnedDialog(QStringLiteral("suiDialog"), text, {QStringLiteral("OK")},
                              zz::ui::Icon::Warning);
    return condition;
}

} // namespace printsheet
