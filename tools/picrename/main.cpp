/*
 * Runs the picture-renaming program under the caption 图片名称转换. Its six forms are created through
 * forms.Create in the order shown, which is the start-up order the window tests rebuild by hand;
 * form1 and dm are held only in locals.
 */
#include "framework/DirFrm.h"
#include "framework/QueryFrm.h"
#include "platform/app/Program.h"
#include "tools/picrename/DM.h"
#include "tools/picrename/Form1.h"
#include "tools/picrename/Form2.h"
#include "tools/picrename/Form6.h"

int main(int argc, char** argv) {
    using namespace picrename;
    zz::app::ProgramSpec spec;
    spec.caption = QStringLiteral("图片名称转换");
    // An exception of no platform kind ends the program without a box.
    spec.showForeignExceptions = false;
    return zz::app::Run(argc, argv, spec, [](zz::app::Forms& forms) {
        TForm1* form1 = nullptr;
        TDM* dm = nullptr;
        forms.Create(Form2);
        forms.Create(form1);
        forms.Create(dm);
        forms.Create(dirFrm);
        forms.Create(queryFrm);
        forms.Create(Form6);
    });
}
