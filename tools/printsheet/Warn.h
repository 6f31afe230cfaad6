#pragma once

#include <QString>

namespace printsheet {

// The print-sheet windows' warning: when condition holds, text in the message dialog (one
// button, the warning icon), and true, so the caller stops; otherwise nothing and false.
bool WarnIf(bool condition, const QString& text);

} // namespace printsheet
