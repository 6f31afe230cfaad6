#pragma once

#include "framework/SettingsHolder.h"

namespace picload {

// The hidden holder of "mvtool_picload.ini"'s line buffer.
class TForm1 : public framework::TSettingsHolder {};

} // namespace picload
