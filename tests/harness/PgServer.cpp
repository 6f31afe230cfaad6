/*
 * Starts a throwaway PostgreSQL server for the tests, on loopback only. Start writes a password
 * file, runs initdb into the object's folder, and then launches postgres on a free port. It polls
 * pg_isready until the server answers, retrying on a new port up to three times. Shared builds one
 * such server per process, or returns null. Psql and CreateDatabase then talk to it with the
 * stored user and password, and Stop shuts it down with pg_ctl when the object is destroyed.
 */
#include "tests/harness/PgServer.h"

#include "platform/fs/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zz::test {

namespace {

// The port from FreePort may be taken again before postgres binds it, so a start that fails is
// retried on a fresh port.
constexpr int kStartTries = 3;
// Limit for each child process and also the polling budget for readiness, in milliseconds.
constexpr int kWaitMs = 60000;

// The bin folder of the newest server version Debian installed, or "".
QString ServerBin() {
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Folder names are compared as numbers, highest first, so "16" comes before "9". Names that
    // are not numbers count as 0 and come last.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : versions) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (QFile::exists(bin + QStringLiteral("/initdb")) &&
            QFile::exists(bin + QStringLiteral("/postgres")))
            return bin;
    }
    return QString();
}

// A port that was free a moment ago.
int FreePort() {
    // Binding loopback to port 0 lets the kernel choose a free port, which getsockname reads back.
    // Closing the socket frees the port for the server, and any failure gives 0.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool IsRoot() {
    return geteuid() == 0;
}

// program with arguments, as the postgres account when we are root.
QStringList AsServerUser(const QString& program, const QStringList& arguments) {
    // As root, commands run through runuser as the postgres account, since initdb and postgres
    // refuse to run as root.
    if (!IsRoot())
        return QStringList{program} + arguments;
    return QStringList{QStringLiteral("/usr/sbin/runuser"), QStringLiteral("-u"), QStringLiteral("postgres"),
                       QStringLiteral("--"), program} +
           arguments;
}

// Runs a command to its end; the test fails with its output when it fails.
bool RunToEnd(const QStringList& command, const QProcessEnvironment& environment = QProcessEnvironment()) {
    QProcess process;
    // A default-constructed environment is empty, and then the child inherits this process's
    // environment.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    const bool ok = process.waitForFinished(kWaitMs) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << command.join(u' ').toStdString() << ": " << process.readAll().toStdString();
    return ok;
}

} // namespace

PgServer* PgServer::Shared() {
    // The static initializer runs once, so a failed start is kept as null and not retried on later
    // calls.
    static std::unique_ptr<PgServer> server = []() -> std::unique_ptr<PgServer> {
        const QString bin = ServerBin();
        if (bin.isEmpty())
            return nullptr;
        std::unique_ptr<PgServer> started(new PgServer(bin));
        if (!started->Start())
            return nullptr;
        return started;
    }();
    // With no server installed, callers get null without a failure and can skip. A start that
    // failed despite the binaries fails every caller.
    if (server == nullptr && !ServerBin().isEmpty())
        ADD_FAILURE() << "the PostgreSQL server did not start";
    return server.get();
}

PgServer::PgServer(const QString& bin) : bin_(bin) {}

PgServer::~PgServer() {
    Stop();
}

bool PgServer::Start() {
    const QString root = folder_.path();
    const QString data = root + QStringLiteral("/data");
    const QString passwordFile = root + QStringLiteral("/password");
    // The server's password: readable by its owner only, as every secret the suite keeps.
    const QByteArray password = password_.toUtf8() + '\n';
    if (!zz::fs::ReplaceFileWith(QFile::encodeName(passwordFile).toStdString(), password.constData(),
                                 size_t(password.size()), 0600))
        return false;
    if (IsRoot()) {
        const passwd* account = getpwnam("postgres");
        if (account == nullptr) {
            ADD_FAILURE() << "the postgres account is missing";
            return false;
        }
        // The folder and the password file must belong to postgres, or initdb, running as that
        // account, could neither create the data folder nor read the password.
        for (const QString& path : {root, passwordFile})
            if (chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0)
                return false;
    }
    // With scram-sha-256 authentication, every connection needs the password, which is why Psql
    // passes PGPASSWORD.
    if (!RunToEnd(
            AsServerUser(bin_ + QStringLiteral("/initdb"),
                         {QStringLiteral("-D"), data, QStringLiteral("-U"), user_,
                          QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("--auth=scram-sha-256"),
                          QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-locale"),
                          QStringLiteral("--no-sync")})))
        return false;

    for (int attempt = 0; attempt < kStartTries; ++attempt) {
        port_ = FreePort();
        server_ = std::make_unique<QProcess>();
        // The log is opened in append mode, so output from every attempt is kept for the failure
        // message.
        server_->setStandardOutputFile(root + QStringLiteral("/log"), QIODevice::Append);
        server_->setStandardErrorFile(root + QStringLiteral("/log"), QIODevice::Append);
        // Should this process die, the server (or runuser, which passes the signal on) stops.
        server_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        const QStringList command = AsServerUser(
            bin_ + QStringLiteral("/postgres"),
            {QStringLiteral("-D"), data, QStringLiteral("-p"), QString::number(port_), QStringLiteral("-k"),
             root, QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1"), QStringLiteral("-c"),
             QStringLiteral("fsync=off")});
        server_->start(command.first(), command.mid(1));
        // Polls every 100 ms until pg_isready succeeds, the server exits (for example when the
        // port was taken) or the sleeps add up to kWaitMs.
        for (int waited = 0; waited < kWaitMs && server_->state() != QProcess::NotRunning; waited += 100) {
            QProcess ready;
            ready.start(bin_ + QStringLiteral("/pg_isready"),
                        {QStringLiteral("-q"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("-p"), QString::number(port_)});
            // On success the server is left running in server_ for Stop to end.
            if (ready.waitForFinished(kWaitMs) && ready.exitCode() == 0)
                return true;
            QThread::msleep(100);
        }
        // A failed attempt's process is waited out before server_ is replaced for the next try.
        server_->waitForFinished(kWaitMs);
    }
    QFile log(root + QStringLiteral("/log"));
    log.open(QIODevice::ReadOnly);
    ADD_FAILURE() << "the PostgreSQL server did not start: " << log.readAll().toStdString();
    server_.reset();
    return false;
}

void PgServer::Stop() {
    // Nothing to do when the server never started or has already exited.
    if (!server_ || server_->state() == QProcess::NotRunning)
        return;
    const QStringList stop =
        AsServerUser(bin_ + QStringLiteral("/pg_ctl"),
                     {QStringLiteral("-D"), folder_.path() + QStringLiteral("/data"), QStringLiteral("-m"),
                      QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    QProcess pgCtl;
    pgCtl.start(stop.first(), stop.mid(1));
    pgCtl.waitForFinished(kWaitMs);
    // This waits for the launched process itself, which may be runuser wrapping postgres.
    server_->waitForFinished(kWaitMs);
}

void PgServer::CreateDatabase(const QString& name) {
    // The database is dropped first so a leftover one is replaced; FORCE drops it even with
    // sessions still connected.
    Psql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
}

QString PgServer::Psql(const QString& database, const QString& sql) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), password_);
    QProcess psql;
    psql.setProcessEnvironment(environment);
    // -X skips any psqlrc, and -A with -t prints bare values, so "SELECT 1" returns "1" after
    // trimming. ON_ERROR_STOP makes a failing statement end psql with a nonzero exit code.
    psql.start(bin_ + QStringLiteral("/psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_),
                QStringLiteral("-U"), user_, QStringLiteral("-d"), database, QStringLiteral("-c"), sql});
    if (!psql.waitForFinished(kWaitMs) || psql.exitCode() != 0)
        ADD_FAILURE() << "psql: " << sql.toStdString() << ": " << psql.readAllStandardError().toStdString();
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
}

} // namespace zz::test
