/*
 * Starts the print-sheet tool: Run is given the program caption and a callback that loads the
 * composition library and then creates the windows in order, main window first. The aliases let
 * the framework's TdirFrm and TqueryFrm be created under the names used here.
 */
#include "extlib/piccompose/Cpiccompose.h"
#include "framework/DirFrm.h"
#include "framework/QueryFrm.h"
#include "platform/app/Program.h"
#include "tools/printsheet/DM.h"
#include "tools/printsheet/IniMemoFrm.h"
#include "tools/printsheet/MainFrm.h"
#include "tools/printsheet/NoFoundPicFrm.h"
#include "tools/printsheet/SetParamFrm.h"
#include "tools/printsheet/StatFrm.h"

namespace printsheet {

using TDirFrm = TdirFrm;
using TQueryFrm = TqueryFrm;

} // namespace printsheet

int main(int argc, char** argv) {
    using namespace printsheet;
    zz::app::ProgramSpec spec;
    spec.caption = QStringLiteral("相片冲印版面生成系统");
    return zz::app::Run(argc, argv, spec, [](zz::app::Forms& forms) {
        // The composition library is loaded before any form exists and freed at the end.
        ThePiccompose();
        // These three pointers are local, so nothing here keeps them after creation.
        TIniMemoFrm* iniMemoFrm = nullptr;
        TDM* dm = nullptr;
        TNoFoundPicFrm* noFoundPicFrm = nullptr;
        forms.Create(MainFrm);
        forms.Create(StatFrm);
        forms.Create<TDirFrm>(dirFrm);
        forms.Create<TQueryFrm>(queryFrm);
        forms.Create(iniMemoFrm);
        forms.Create(dm);
        forms.Create(SetParamFrm);
        forms.Create(noFoundPicFrm);
    });
}
