#pragma once

#include "framework/DataModule.h"

namespace picfetch {

// The data module with the fetch tool's settings and data link files.
class TDM : public framework::TDM {
public:
    TDM() : framework::TDM(framework::ToolFiles::For(QStringLiteral("picfetch"))) {}
};

} // namespace picfetch
