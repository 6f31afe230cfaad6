#pragma once

#include "framework/SettingsHolder.h"

namespace picrename {

// The hidden holder of "mvtool_picrename.ini"'s line buffer.
class TForm1 : public framework::TSettingsHolder {};

} // namespace picrename
