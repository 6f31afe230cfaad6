#include "tests/harness/TestMain.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace zz::test {
namespace {

ui::FakePrompter fake;

// A modal window shown during a test would wait for a person: fail the test and close it.
class ModalWatchdog : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget->isWindow() && widget->windowModality() != Qt::NonModal) {
                ADD_FAILURE() << "a modal window was opened in a test: " << widget->metaObject()->className()
                              << " \"" << widget->windowTitle().toStdString() << "\"";
                QTimer::singleShot(0, widget, [widget] {
                    if (auto* dialog = qobject_cast<QDialog*>(widget))
                        dialog->reject();
                    widget->close();
                });
            }
        }
        return false;
    }
};

class ResetFake : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        fake.Reset();
        ui::SetPrompter(&fake);
    }
};

} // namespace

ui::FakePrompter& Fake() {
    return fake;
}

} // namespace zz::test

#ifdef ZZ_SANITIZED
// Firebird's client library keeps the character converters it opens for a connection until the
// process ends; that memory is its own, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfbclient.so\n";
}
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    zz::test::ModalWatchdog watchdog;
    app.installEventFilter(&watchdog);
    zz::ui::SetPrompter(&zz::test::Fake());
    ::testing::UnitTest::GetInstance()->listeners().Append(new zz::test::ResetFake);
    return RUN_ALL_TESTS();
}
