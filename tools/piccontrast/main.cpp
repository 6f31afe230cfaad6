/*
 * Starts the program with the contrast window and the folder dialog that its output "浏览" button
 * opens.
 */
#include "framework/DirFrm.h"
#include "platform/app/Program.h"
#include "tools/piccontrast/Form1.h"

int main(int argc, char** argv) {
    zz::app::ProgramSpec spec;
    spec.caption = QStringLiteral("对比度调整");
    return zz::app::Run(argc, argv, spec, [](zz::app::Forms& forms) {
        forms.Create(piccontrast::Form1);
        forms.Create(dirFrm)->setWindowTitle(QStringLiteral("图像路径"));
    });
}
