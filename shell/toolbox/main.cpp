/*
 * Starts the program through zz::app::Run, whose callback creates Form1 and then Form2.
 */
#include "platform/app/Program.h"
#include "shell/toolbox/TForm1.h"
#include "shell/toolbox/TForm2.h"

int main(int argc, char** argv) {
    return zz::app::Run(argc, argv, zz::app::ProgramSpec{}, [](zz::app::Forms& forms) {
        forms.Create(toolbox::Form1);
        forms.Create(toolbox::Form2);
    });
}
