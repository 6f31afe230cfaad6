/*
 * Runs the application with a default spec, creating the window Form1.
 */
#include "platform/app/Program.h"
#include "shell/drvsetup/TForm1.h"

int main(int argc, char** argv) {
    return zz::app::Run(argc, argv, zz::app::ProgramSpec{},
                        [](zz::app::Forms& forms) { forms.Create(drvsetup::Form1); });
}
