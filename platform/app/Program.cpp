#include "platform/app/Program.h"

#include "platform/app/Memory.h"
#include "platform/fs/Folders.h"
#include "platform/picture/PictureLimits.h"
#include "platform/text/Exception.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QTranslator>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zz::app {
namespace {

constexpr char closeRequest[] = "close\n";
constexpr char closeAnswer[] = "ok\n";

// Whether the process at the other end of a connected local socket runs as this user. The
// socket lives in a private folder already; the check also keeps out a peer that could reach
// it anyway (an administrator's process, a folder opened up by mistake).
bool PeerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == geteuid();
}

// Closing the main window ends the program; a close that the window refused does not.
class MainWindowWatch : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            auto* window = static_cast<QWidget*>(object);
            QTimer::singleShot(0, qApp, [window] {
                if (!window->isVisible())
                    QCoreApplication::quit();
            });
        }
        return false;
    }
};

// Makes server listen on the socket name in place of whatever is there, without ever being able
// to remove another copy's socket: a closing server removes the path it was bound to, so the
// socket is bound under a name of this process's own and then renamed to name. When this copy
// closes (asked by a later one that has taken name over since, or at its exit), it removes only
// that first name, long gone; a socket it leaves at name is replaced by the next start.
bool ListenInPlaceOf(QLocalServer& server, const QString& name) {
    const QByteArray target = QFile::encodeName(name);
    const QByteArray own = target + '.' + QByteArray::number(getpid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(own.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, own.constData(), std::size_t(own.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    unlink(own.constData()); // left by an earlier process of the same number
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!bound || chmod(own.constData(), S_IRUSR | S_IWUSR) != 0 || listen(fd, SOMAXCONN) != 0 ||
        rename(own.constData(), target.constData()) != 0) {
        if (bound)
            unlink(own.constData());
        close(fd);
        return false;
    }
    if (!server.listen(qintptr(fd))) {
        close(fd);
        return false;
    }
    return true;
}

} // namespace

Forms::~Forms() {
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        delete *it;
}

void Forms::Adopt(QObject* form) {
    forms_.push_back(form);
    if (main_ == nullptr && form->isWidgetType())
        main_ = static_cast<QWidget*>(form);
}

QString SingleCopySocket(const QString& caption) {
    const QByteArray hash =
        QCryptographicHash::hash(caption.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return fs::RuntimeDir() + QStringLiteral("zhengzhao-") + QString::fromLatin1(hash);
}

bool ClaimSingleCopy(const QString& caption, const std::function<void()>& onCloseRequest) {
    const QString name = SingleCopySocket(caption);
    bool asked = false;
    {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(500) && PeerIsThisUser(socket.socketDescriptor())) {
            socket.write(closeRequest);
            asked = socket.waitForBytesWritten(500);
            // The running copy stops listening before it answers; one that does not answer in
            // time loses the name all the same, and its close never removes ours (see
            // ListenInPlaceOf).
            socket.waitForReadyRead(2000);
            socket.disconnectFromServer();
        }
    }
    auto* server = new QLocalServer(qApp);
    if (ListenInPlaceOf(*server, name)) {
        QObject::connect(server, &QLocalServer::newConnection, server, [server, onCloseRequest] {
            while (QLocalSocket* peer = server->nextPendingConnection()) {
                if (!PeerIsThisUser(peer->socketDescriptor())) {
                    peer->abort();
                    peer->deleteLater();
                    continue;
                }
                QObject::connect(peer, &QLocalSocket::readyRead, peer, [server, peer, onCloseRequest] {
                    if (!peer->readAll().startsWith("close"))
                        return;
                    server->close();
                    peer->write(closeAnswer);
                    peer->flush();
                    onCloseRequest();
                });
                QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            }
        });
    }
    return asked;
}

QEvent::Type CloseRequestEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void AskToClose(QWidget& window) {
    QEvent request(CloseRequestEvent());
    request.ignore();
    QCoreApplication::sendEvent(&window, &request);
    if (!request.isAccepted())
        window.close();
}

void AllowPicturesUpToTheLimit() {
    // In megabytes, for the largest picture in the widest pixel format Qt decodes into.
    QImageReader::setAllocationLimit(int(picture::kMaxPixels * picture::kMaxBytesPerPixel / (1024 * 1024)));
}

void InstallQtTranslation() {
    const QString name = QStringLiteral("zz-qtbase-zh_CN");
    if (qApp->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* translator = new QTranslator(qApp);
    translator->setObjectName(name);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator))
        delete translator;
}

int Run(int& argc, char** argv, const ProgramSpec& spec, const std::function<void(Forms&)>& createForms) {
    KeepPhotoMemory();
    QApplication application(argc, argv);
    InstallQtTranslation();
    AllowPicturesUpToTheLimit();
    fs::SetStartDir(QDir::currentPath());
    application.setQuitOnLastWindowClosed(false);
    Forms forms;
    if (!spec.caption.isEmpty())
        ClaimSingleCopy(spec.caption, [&forms] {
            if (forms.MainWindow())
                AskToClose(*forms.MainWindow());
        });
    const auto showException = [](const QString& text) {
        ui::prompter().ShowException(QCoreApplication::applicationName(), text);
    };
    try {
        if (!spec.applicationTitle.isEmpty())
            QCoreApplication::setApplicationName(spec.applicationTitle);
        createForms(forms);
        if (forms.MainWindow() == nullptr)
            return 0;
        MainWindowWatch watch;
        forms.MainWindow()->installEventFilter(&watch);
        forms.MainWindow()->show();
        QApplication::exec();
        forms.MainWindow()->removeEventFilter(&watch);
    } catch (const ExitProgram& e) {
        return e.code;
    } catch (const Exception& e) {
        showException(e.message());
    } catch (...) {
        if (spec.showForeignExceptions)
            showException(QString());
    }
    return 0;
}

} // namespace zz::app
