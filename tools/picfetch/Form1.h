#pragma once

#include "framework/SettingsHolder.h"

namespace picfetch {

// The hidden holder of "mvtool_picfetch.ini"'s line buffer.
class TForm1 : public framework::TSettingsHolder {};

} // namespace picfetch
