/*
 * Runs the photo import program under the caption "像片导入". It creates Form5, then form1, the data
 * module and the shared folder and query dialogs, in that order, through the program's form list.
 */
#include "framework/DirFrm.h"
#include "framework/QueryFrm.h"
#include "platform/app/Program.h"
#include "tools/picload/DM.h"
#include "tools/picload/Form1.h"
#include "tools/picload/Form5.h"

int main(int argc, char** argv) {
    using namespace picload;
    zz::app::ProgramSpec spec;
    spec.caption = QStringLiteral("像片导入");
    return zz::app::Run(argc, argv, spec, [](zz::app::Forms& forms) {
        TForm1* form1 = nullptr;
        TDM* dm = nullptr;
        forms.Create(Form5);
        forms.Create(form1);
        forms.Create(dm);
        forms.Create(dirFrm);
        forms.Create(queryFrm);
    });
}
