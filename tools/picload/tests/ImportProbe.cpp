// A program for the import tests, run as a process of its own: imports the JPEG photos of a
// folder into table people(id, photo) of a database file as picload's run does, and ends the
// way a power cut or "kill -9" ends a run: killed by SIGKILL, here right after its Nth photo is
// stored, every one of them matching a record.
//   picload_import_probe DATABASE FOLDER N PROGRAMDIR
#include "extlib/imgbridge/Binding.h"
#include "framework/DataModule.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/fs/Folders.h"
#include "tools/picload/ImportRun.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 5)
        return 2;
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]) + "/";
    const int killAfter = std::atoi(argv[3]);
    zz::fs::SetProgramDir(QString::fromLocal8Bit(argv[4]));
    const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
    zz::ado::TADOConnection connection;
    connection.SetConnectionString(framework::JetConnectionString(database));
    zz::ado::TADOQuery query;
    query.SetConnection(&connection);
    query.SQL().Add("select * from people");
    query.Open();
    // The bar is told once at the start, then before every photo and after every stored one:
    // with every photo stored, the (1 + 2N)th report follows the Nth post.
    int reports = 0;
    picload::ImportPhotos(query, {"id", "photo", folder, "jpg", picload::StoreMode::Picture}, bridge,
                          [&](int) {
                              if (++reports == 1 + 2 * killAfter)
                                  kill(getpid(), SIGKILL);
                          });
    std::puts("not killed");
    return 1;
}
