#pragma once

#include "tools/printsheet/Setting.h"

#include <QString>

namespace printsheet {

// The built-in settings the settings window's "默认" loads: a 130 x 190 mm sheet of 4 x 4
// one-inch photos at 300 dpi, JPEG in and out, both folders home.
setting DefaultSetting(const QString& home, int fromDb);

// The setting file a new program folder is delivered with: what "默认" followed by "确定"
// saves in the settings window, the photo size taken from the size file of the start folder
// and the gaps computed.
setting FirstStartSetting(const QString& home);

} // namespace printsheet
