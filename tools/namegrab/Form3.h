#pragma once

#include "framework/DirFrm.h"

namespace namegrab {

// The folder picker of the parameter window: "确定" writes the chosen folder, ending in "/",
// into its folder field. Shown without waiting, over the parameter window that stays modal.
class TForm3 : public TdirFrm {
public:
    TForm3();
};

extern TForm3* Form3;

} // namespace namegrab
