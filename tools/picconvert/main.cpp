/*
 * Starts the tool under the caption "图像格式转换" and hands the main window, the folder dialog and the
 * TIFF options dialog to forms.Create.
 */
#include "framework/DirFrm.h"
#include "platform/app/Program.h"
#include "tools/picconvert/FormatCH.h"
#include "tools/picconvert/Tifoptiondlg.h"

int main(int argc, char** argv) {
    zz::app::ProgramSpec spec;
    spec.caption = QStringLiteral("图像格式转换");
    return zz::app::Run(argc, argv, spec, [](zz::app::Forms& forms) {
        forms.Create(picconvert::FormatCH);
        forms.Create(dirFrm);
        forms.Create(picconvert::frmTifOption);
    });
}
