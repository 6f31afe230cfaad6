#pragma once

#include "framework/DataModule.h"

namespace picrename {

// The data module with the renaming tool's settings and data link files.
class TDM : public framework::TDM {
public:
    TDM() : framework::TDM(framework::ToolFiles::For(QStringLiteral("picrename"))) {}
};

} // namespace picrename
