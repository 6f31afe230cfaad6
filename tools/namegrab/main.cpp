#include "platform/app/Program.h"
#include "tools/namegrab/Form1.h"
#include "tools/namegrab/Form2.h"
#include "tools/namegrab/Form3.h"

int main(int argc, char** argv) {
    using namespace namegrab;
    // Several copies may run side by side: the tool skips the one-copy rule.
    zz::app::ProgramSpec spec;
    spec.applicationTitle = QStringLiteral("namegrab");
    return zz::app::Run(argc, argv, spec, [](zz::app::Forms& forms) {
        forms.Create(Form1);
        forms.Create(Form2);
        forms.Create(Form3);
    });
}
