#include "platform/fs/Folders.h"
#include "platform/reader/Reader.h"
#include "platform/text/Exception.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace zz::reader {

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint64 kMiB = 1024 * 1024;

// Jet files end at 2 GB; the compound files of Excel 97-2003 workbooks (512-byte sectors)
// as well.
constexpr qint64 kMaxFileSize = qint64(2048) * kMiB;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitAddressSpace = false; // AddressSanitizer reserves terabytes of it
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

QString NotARegularFile() {
    return QStringLiteral("它不是普通文件");
}

QString ProbablyDamaged(const QString& what) {
    return QStringLiteral("%1，文件可能已损坏").arg(what);
}

const char* Argument(Kind kind) {
    return kind == Kind::Access ? "access" : "workbook";
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Opens path without blocking on a FIFO or a device, and refuses anything but a regular
// file within maxSize. Returns the open file and its size.
std::pair<int, qint64> OpenRegularFile(Kind kind, const QString& path, qint64 maxSize) {
    const QByteArray name = QFile::encodeName(path);
    // Opening some devices does something; look before opening, and again at what was opened.
    struct stat before {};
    if (::stat(name.constData(), &before) == 0 && !S_ISREG(before.st_mode))
        Fail(kind, path, NotARegularFile());
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        Fail(kind, path,
             errno == ENOENT
                 ? QStringLiteral("文件不存在")
                 : QStringLiteral("文件无法打开（%1）").arg(QString::fromLocal8Bit(std::strerror(errno))));
    FileDescriptor file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        Fail(kind, path, NotARegularFile());
    if (status.st_size > maxSize)
        Fail(kind, path, QStringLiteral("文件大于这类文件的上限 %1 MiB").arg(maxSize / kMiB));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {file.release(), qint64(status.st_size)};
}

struct Outcome {
    QByteArray output;
    QString trouble; // why the reader gave no usable answer, "" when it finished
};

// Runs program with the file as its standard input; collects its standard output within the
// limits. Only async-signal-safe calls happen between fork and exec.
Outcome Run(const QString& program, Kind kind, int input, const Limits& limits) {
    const QByteArray executable = QFile::encodeName(program);
    if (::access(executable.constData(), X_OK) != 0)
        return {{}, QStringLiteral("读取程序“%1”不存在").arg(program)};
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {{}, QStringLiteral("无法与读取程序建立管道")};
    FileDescriptor readEnd(pipe[0]), writeEnd(pipe[1]);
    FileDescriptor nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
    char* const argv[] = {const_cast<char*>(executable.constData()), const_cast<char*>(Argument(kind)),
                          nullptr};
    const rlimit memory{limits.memory, limits.memory};
    const rlimit noCore{0, 0};

    const pid_t child = ::fork();
    if (child < 0)
        return {{}, QStringLiteral("读取程序无法启动")};
    if (child == 0) {
        if (::dup2(input, 0) < 0 || ::dup2(writeEnd.get(), 1) < 0 || ::dup2(nothing.get(), 2) < 0)
            ::_exit(126);
        ::close_range(3, ~0U, 0);
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (kLimitAddressSpace)
            ::setrlimit(RLIMIT_AS, &memory);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    writeEnd.reset();

    Outcome outcome;
    const Clock::time_point deadline = Clock::now() + limits.time;
    const QString late =
        ProbablyDamaged(QStringLiteral("读取程序在 %1 秒内没有完成")
                            .arg(std::chrono::duration_cast<std::chrono::seconds>(limits.time).count()));
    for (bool open = true; open && outcome.trouble.isEmpty();) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            outcome.trouble = late;
            break;
        }
        pollfd wait{readEnd.get(), POLLIN, 0};
        if (::poll(&wait, 1, int(std::min<qint64>(left, 1000))) <= 0)
            continue; // time passed, or a signal came
        char buffer[65536];
        const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
        if (got > 0)
            outcome.output.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            open = false;
        if (outcome.output.size() > limits.maxAnswer)
            outcome.trouble = ProbablyDamaged(QStringLiteral("读取程序的回答超出了应有的大小"));
    }
    // After its answer the reader exits at once; one that stays is stopped at the deadline.
    int status = 0;
    while (outcome.trouble.isEmpty() && ::waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline)
            outcome.trouble = late;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!outcome.trouble.isEmpty()) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return outcome;
    }
    if (WIFSIGNALED(status))
        outcome.trouble = ProbablyDamaged(QStringLiteral("读取程序因信号 %1（%2）而终止")
                                              .arg(WTERMSIG(status))
                                              .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(status)))));
    else if (WEXITSTATUS(status) != 0)
        outcome.trouble = QStringLiteral("读取程序出错退出，退出码为 %1").arg(WEXITSTATUS(status));
    return outcome;
}

} // namespace

Limits DefaultLimits(Kind, qint64 fileSize) {
    Limits limits;
    limits.maxFileSize = kMaxFileSize;
    // A sound file of either kind reads in well under a second per MiB; ten seconds and one
    // more for every 2 MiB leave room for a slow disk without letting a loop hang the tool.
    limits.time = std::chrono::seconds(10 + fileSize / (2 * kMiB));
    // The reader holds the file's data about twice (what it read, what it hands back) and
    // its own libraries; a damaged size field cannot make it take much more.
    limits.memory = std::uint64_t(1024 * kMiB + 16 * fileSize);
    limits.maxAnswer = 64 * kMiB + 16 * fileSize;
    return limits;
}

QString ReaderProgram() {
    return fs::ProgramDir() + QStringLiteral("zzreader");
}

QString KindName(Kind kind) {
    return kind == Kind::Access ? QStringLiteral("Access 文件") : QStringLiteral("工作簿");
}

void Fail(Kind kind, const QString& path, const QString& reason) {
    throw Exception(QStringLiteral("%1“%2”无法读取：%3。").arg(KindName(kind), path, reason));
}

QByteArray Read(Kind kind, const QString& path) {
    return Read(kind, path, ReaderProgram(), DefaultLimits);
}

QByteArray Read(Kind kind, const QString& path, const QString& program, Limits (*limitsFor)(Kind, qint64)) {
    const std::pair<int, qint64> file = OpenRegularFile(kind, path, limitsFor(kind, 0).maxFileSize);
    const FileDescriptor input(file.first);
    Outcome outcome = Run(program, kind, input.get(), limitsFor(kind, file.second));
    if (!outcome.trouble.isEmpty())
        Fail(kind, path, outcome.trouble);
    qsizetype start = 0, size = 0;
    try {
        const QByteArrayView payload = PayloadOf(outcome.output);
        start = payload.data() - outcome.output.constData();
        size = payload.size();
    } catch (const Exception& error) {
        Fail(kind, path, error.message());
    }
    // In place: an Access file's image may be large.
    outcome.output.truncate(start + size);
    outcome.output.remove(0, start);
    return std::move(outcome.output);
}

} // namespace zz::reader
