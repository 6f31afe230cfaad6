#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

namespace zz::test {

// A throwaway PostgreSQL server for the tests of one process: a cluster made with initdb in
// a private temporary folder, listening on 127.0.0.1 on a free port with its socket in that
// folder, one user with a password. When the tests run as root, initdb and the server run as
// the "postgres" account (the server refuses root). It is stopped when the process ends, and
// stops by itself should the process die.
class PgServer {
public:
    // The process's server, started at the first call. nullptr (the caller skips) only when
    // Debian's server binaries are missing; a server that does not start fails the test.
    static PgServer* Shared();

    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    int port() const { return port_; }
    const QString& user() const { return user_; }
    const QString& password() const { return password_; }

    // An empty database of this name (dropped first when it exists).
    void CreateDatabase(const QString& name);
    // Runs sql through psql on database and returns what it prints (values separated by "|",
    // one row a line); the current test fails when psql does.
    QString Psql(const QString& database, const QString& sql);

private:
    PgServer(const QString& bin);
    bool Start();
    void Stop();

    QString bin_; // the folder of initdb, postgres, pg_ctl and psql
    QTemporaryDir folder_;
    std::unique_ptr<QProcess> server_;
    int port_ = 0;
    QString user_ = QStringLiteral("zz");
    QString password_ = QStringLiteral("pa;ss}word");
};

} // namespace zz::test
