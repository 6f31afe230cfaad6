/*
 * Starts the fetch program: creates the main window, the folder picker, the query window, the
 * settings holder, the data module, the save-folder dialog and two print-sheet windows that are
 * never shown.
 */
#include "framework/DirFrm.h"
#include "framework/QueryFrm.h"
#include "platform/app/Program.h"
#include "tools/picfetch/DM.h"
#include "tools/picfetch/Form1.h"
#include "tools/picfetch/Form2.h"
#include "tools/picfetch/Form5.h"
#include "tools/printsheet/NoFoundPicFrm.h"
#include "tools/printsheet/StatFrm.h"

namespace picfetch {

// The print-sheet tool's summary window and not-found report, created and never shown.
using TForm6 = TStatFrm;
using TForm7 = TNoFoundPicFrm;

} // namespace picfetch

int main(int argc, char** argv) {
    using namespace picfetch;
    zz::app::ProgramSpec spec;
    spec.caption = QStringLiteral("按数据库字段取相片");
    return zz::app::Run(argc, argv, spec, [](zz::app::Forms& forms) {
        TForm6* form6 = nullptr;
        TForm1* form1 = nullptr;
        TDM* dm = nullptr;
        TForm7* form7 = nullptr;
        forms.Create(Form2);
        forms.Create(form6);
        // Created before Form5, whose constructor registers its two folder receivers on dirFrm.
        forms.Create(dirFrm);
        forms.Create(queryFrm);
        forms.Create(form1);
        forms.Create(dm);
        // Form5's buttons reach Form2 through its global, which is set by the time this runs.
        forms.Create(Form5);
        forms.Create(form7);
    });
}
