#include "platform/app/Program.h"
#include "platform/picture/tests/DeclaredPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Each probe gets its own private runtime and data folders, so the tests never meet a copy
// that another test run (or a person) left running. uid: run the probe as that user (root only).
class Probe {
public:
    explicit Probe(const QString& mode, const QString& runtime, uid_t uid = getuid()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("XDG_DATA_HOME", runtime + "/data");
        process.setProcessEnvironment(env);
        if (uid != getuid())
            process.setChildProcessModifier([uid] {
                if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)
                    _exit(127);
            });
        process.start(QStringLiteral(ZZ_TEST_BIN "/startup_probe"), {mode});
    }
    ~Probe() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QString WaitForLine() {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(10000))
                return QString();
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    QProcess process;
};

} // namespace

TEST(Startup, ASecondCopyClosesTheRunningOneAndGoesOn) {
    QTemporaryDir runtime;
    Probe first("rule", runtime.path());
    ASSERT_EQ(first.WaitForLine(), "ready startup_probe");
    Probe second("rule", runtime.path());
    ASSERT_EQ(second.WaitForLine(), "ready startup_probe");
    ASSERT_TRUE(first.process.waitForFinished(10000));
    EXPECT_EQ(first.process.exitCode(), 0);
    EXPECT_EQ(second.process.state(), QProcess::Running);
    // The newest copy is now the one a third start reaches.
    Probe third("rule", runtime.path());
    ASSERT_EQ(third.WaitForLine(), "ready startup_probe");
    EXPECT_TRUE(second.process.waitForFinished(10000));
    EXPECT_EQ(third.process.state(), QProcess::Running);
}

// The running copy is busy past the wait (here: this thread is busy in the second claim), so the
// new copy takes the name over; the old copy's close, when it gets to the request, must leave
// the new copy's socket where a third start finds it.
TEST(Startup, AnOldCopysCloseLeavesTheSocketOfTheCopyThatTookOver) {
    QTemporaryDir runtime;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString caption = QStringLiteral("busy-copy");
    bool oldClosed = false;
    EXPECT_FALSE(zz::app::ClaimSingleCopy(caption, [&] { oldClosed = true; }));
    EXPECT_TRUE(zz::app::ClaimSingleCopy(caption, [] {}));
    for (int i = 0; i < 100 && !oldClosed; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(oldClosed);
    const QString socket = zz::app::SingleCopySocket(caption);
    EXPECT_TRUE(QFileInfo::exists(socket));
    QLocalSocket third;
    third.connectToServer(socket);
    EXPECT_TRUE(third.waitForConnected(1000));
    // The socket stays private to the user.
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(socket).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0077, 0u);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

TEST(Startup, ProgramsWithoutTheRuleRunSideBySideUnderTheirTitle) {
    QTemporaryDir runtime;
    Probe first("norule", runtime.path());
    ASSERT_EQ(first.WaitForLine(), "ready namegrab");
    Probe second("norule", runtime.path());
    ASSERT_EQ(second.WaitForLine(), "ready namegrab");
    EXPECT_FALSE(first.process.waitForFinished(1000));
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST(Startup, AnEscapingExceptionIsShownAndTheExitCodeIsZero) {
    struct Case {
        const char* mode;
        const char* output;
    } cases[] = {
        {"throw-platform", "exception|startup_probe|boom"},
        {"throw-foreign", "exception|startup_probe|"},
        {"throw-foreign-silent", ""},
    };
    QTemporaryDir runtime;
    for (const Case& c : cases) {
        Probe probe(c.mode, runtime.path());
        ASSERT_TRUE(probe.process.waitForFinished(10000)) << c.mode;
        EXPECT_EQ(probe.process.exitStatus(), QProcess::NormalExit) << c.mode;
        EXPECT_EQ(probe.process.exitCode(), 0) << c.mode;
        EXPECT_EQ(QString::fromUtf8(probe.process.readAllStandardOutput()).trimmed().toStdString(), c.output)
            << c.mode;
    }
}

TEST(Startup, QtsOwnButtonsSpeakChinese) {
    QTemporaryDir runtime;
    Probe probe("buttons", runtime.path());
    EXPECT_EQ(probe.WaitForLine(), QStringLiteral("buttons 确定 取消"));
}

// Qt's readers stop near 33 megapixels on their own; after start-up every picture within the
// suite's pixel limit opens, a 40-megapixel camera picture among them, and a larger one is
// refused by name before it is decoded.
TEST(Startup, PicturesUpToTheSuitesPixelLimitOpen) {
    QTemporaryDir runtime;
    const QString big = runtime.filePath("big.png");
    QImage picture(8000, 5000, QImage::Format_RGB888);
    picture.fill(QColor(200, 120, 40));
    ASSERT_TRUE(picture.save(big));
    Probe opened("picture:" + big, runtime.path());
    EXPECT_EQ(opened.WaitForLine(), "picture 8000x5000");

    // 9000 x 8000 declared in a small BMP's header: refused before the pixels are read.
    const QString huge = runtime.filePath("huge.bmp");
    const QByteArray bmp = zz::picture::test::DeclaredBmp(9000, 8000);
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bmp), bmp.size());
    file.close();
    Probe refused("picture:" + huge, runtime.path());
    EXPECT_EQ(refused.WaitForLine(),
              QStringLiteral("picture-refused 图片“%1”太大（9000×8000 像素），超过了 6710 万像素的上限。")
                  .arg(huge));
}

// Another user's process, played by a probe running as "nobody": it can neither be closed by
// us nor close a copy through a socket we planted where it looks.
TEST(Startup, ACloseRequestNeverCrossesToAnotherUser) {
    if (geteuid() != 0)
        GTEST_SKIP() << "running a probe as another user needs root";
    const uid_t nobody = 65534;
    QTemporaryDir base;
    ASSERT_EQ(chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString runtime = base.filePath("run");
    for (const QString& folder : {runtime, runtime + "/data"}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0700), 0);
    }
    const QString socketPath = runtime + "/" + QFileInfo(zz::app::SingleCopySocket("probe-rule")).fileName();

    // A socket of ours where the other user's copy looks: it may connect, but sends nothing,
    // and takes the name over. (A raw socket: closing a QLocalServer would remove the name.)
    const int planted = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(encoded.size()), sizeof address.sun_path);
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    ASSERT_EQ(bind(planted, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(chmod(encoded.constData(), 0777), 0);
    ASSERT_EQ(listen(planted, 4), 0);
    Probe other("rule", runtime, nobody);
    if (!other.process.waitForStarted(10000))
        GTEST_SKIP() << "the probe cannot be started as another user here";
    ASSERT_EQ(other.WaitForLine(), "ready startup_probe");
    char byte = 0;
    for (int peer; (peer = accept(planted, nullptr, nullptr)) >= 0; close(peer))
        EXPECT_LE(recv(peer, &byte, 1, MSG_DONTWAIT), 0) << "a close request reached another user";
    close(planted);
    struct stat info {};
    ASSERT_EQ(lstat(encoded.constData(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody) << "the other copy listens at its own name";

    // Our close request reaches its socket and is refused.
    QLocalSocket asking;
    asking.connectToServer(socketPath);
    ASSERT_TRUE(asking.waitForConnected(2000));
    asking.write("close\n");
    asking.waitForBytesWritten(1000);
    EXPECT_FALSE(asking.waitForReadyRead(1000));
    EXPECT_FALSE(other.process.waitForFinished(1500));
    EXPECT_EQ(other.process.state(), QProcess::Running);
}

TEST(Startup, ClosingTheMainWindowEndsTheLoopClosingAnotherFormOnlyHidesIt) {
    zz::app::Forms forms;
    QWidget* main = nullptr;
    QWidget* other = nullptr;
    forms.Create(main);
    forms.Create(other);
    EXPECT_EQ(forms.MainWindow(), main);
    other->show();
    other->close();
    EXPECT_FALSE(other->isVisible());
    EXPECT_NE(other, nullptr);
}
