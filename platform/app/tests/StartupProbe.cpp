// A program on the shared runner for the start-up tests. Its one argument picks the row:
//   rule          caption "probe-rule" (the one-copy rule), prints "ready <title>" when shown
//   norule        no caption, application title "namegrab"
//   throw-platform / throw-foreign / throw-foreign-silent   an exception escapes form creation
//   buttons       no caption, prints "buttons <OK> <Cancel>" as Qt's standard buttons read
//   picture:PATH  no caption, reads the picture at PATH as the tools do and prints "picture
//                 <width>x<height>" or "picture-refused <reason>"
// Exception boxes are printed ("exception|caption|text") instead of shown.
#include "platform/app/Program.h"
#include "platform/picture/PictureReader.h"
#include "platform/text/Exception.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

class PrintingPrompter final : public zz::ui::Prompter {
public:
    int Show(const zz::ui::Message&) override { return zz::ui::IdOk; }
    QString OpenFile(const zz::ui::FileRequest&) override { return {}; }
    QString SaveFile(const zz::ui::FileRequest&, int*) override { return {}; }
    QString ChooseFolder(const zz::ui::FileRequest&) override { return {}; }
    int ShowModal(QDialog&) override { return 0; }
    void ShowException(const QString& caption, const QString& text) override {
        std::printf("exception|%s|%s\n", qPrintable(caption), qPrintable(text));
        std::fflush(stdout);
    }
};

class MainWindow : public QWidget {
public:
    MainWindow() {
        QTimer::singleShot(0, this, [] {
            std::printf("ready %s\n", qPrintable(QCoreApplication::applicationName()));
            std::fflush(stdout);
        });
    }
};

} // namespace

int main(int argc, char** argv) {
    PrintingPrompter prompter;
    zz::ui::SetPrompter(&prompter);
    const char* mode = argc > 1 ? argv[1] : "rule";
    zz::app::ProgramSpec spec;
    if (std::strcmp(mode, "rule") == 0)
        spec.caption = QStringLiteral("probe-rule");
    if (std::strcmp(mode, "norule") == 0)
        spec.applicationTitle = QStringLiteral("namegrab");
    if (std::strcmp(mode, "throw-foreign-silent") == 0)
        spec.showForeignExceptions = false;
    MainWindow* main = nullptr;
    return zz::app::Run(argc, argv, spec, [&](zz::app::Forms& forms) {
        if (std::strcmp(mode, "buttons") == 0) {
            QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            std::printf("buttons %s %s\n", qPrintable(box.button(QDialogButtonBox::Ok)->text()),
                        qPrintable(box.button(QDialogButtonBox::Cancel)->text()));
            return;
        }
        if (std::strncmp(mode, "picture:", 8) == 0) {
            try {
                const QImage picture = zz::picture::ReadPicture(QString::fromLocal8Bit(mode + 8));
                std::printf("picture %dx%d\n", picture.width(), picture.height());
            } catch (const zz::Exception& e) {
                std::printf("picture-refused %s\n", qPrintable(e.message()));
            }
            return;
        }
        forms.Create(main);
        if (std::strcmp(mode, "throw-platform") == 0)
            throw zz::Exception("boom");
        if (std::strncmp(mode, "throw-foreign", 13) == 0)
            throw 42;
    });
}
