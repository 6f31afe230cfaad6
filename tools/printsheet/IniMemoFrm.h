#pragma once

#include "framework/SettingsHolder.h"

namespace printsheet {

// The hidden holder of "printsheet_defaultdb.ini"'s line buffer.
class TIniMemoFrm : public framework::TSettingsHolder {};

} // namespace printsheet
