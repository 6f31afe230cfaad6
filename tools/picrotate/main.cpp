/*
 * Starts the rotation tool under the caption "图像旋转", creating the main form and then the folder
 * dialog.
 */
#include "framework/DirFrm.h"
#include "platform/app/Program.h"
#include "tools/picrotate/Form1.h"

int main(int argc, char** argv) {
    zz::app::ProgramSpec spec;
    spec.caption = QStringLiteral("图像旋转");
    return zz::app::Run(argc, argv, spec, [](zz::app::Forms& forms) {
        forms.Create(picrotate::Form1);
        forms.Create(dirFrm);
    });
}
