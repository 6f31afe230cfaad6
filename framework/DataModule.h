#pragma once

#include "framework/ToolFiles.h"
#include "platform/ado/Connection.h"
#include "platform/ado/DataSource.h"
#include "platform/ado/Query.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace framework {

// The data module every database tool embeds once (DM): the connection to a chosen data file
// (ADOConnection1), the connection through a data link (ADOConnection3), the working query
// behind the main grid (ADOQuery1), the tables that list fields (ADOTable1) and receive a
// workbook import (ADOTable2), and the data source the grid shows (DataSource1).
class TDM : public QObject {
public:
    explicit TDM(const ToolFiles& files);
    ~TDM() override;

    zz::ado::TADOConnection* ADOConnection1;
    zz::ado::TADOConnection* ADOConnection3;
    zz::ado::TADOQuery* ADOQuery1;
    zz::ado::TADOTable* ADOTable1;
    zz::ado::TADOTable* ADOTable2;
    zz::ado::TDataSource* DataSource1;

    // The start folder without its closing "/" ("/" for the root); start-folder files are
    // StartDir + "/" + name.
    QString StartDir;
    // The base name of the data file chosen last by OpenDataFile.
    QString FileStem;
    const ToolFiles Files;

    // Lets the user choose an Access, Excel, FoxPro or InterBase file and connects to it.
    // Returns the kind ("mdb", "xls", "dbf", "gdb"), "cancel" or "error".
    QString OpenDataFile();

    // Data links and the four-line settings file.
    void OpenDataLink();
    void DockDataLinkWindow(QWidget* parent);
    bool DataLinkSaved() const;
    // Whether the data link dialog is open as a top-level window (not yet docked).
    bool DataLinkWindowOpen() const;
    // Connects ADOConnection3 through the working copy of the link and binds the working
    // query and ADOTable1 to it. Raises zz::Exception when it cannot.
    void ConnectDataLink();
    // Writes the four-line settings file (and the saved copy of a data link); false, after
    // telling the user why, when nothing is connected or a file cannot be written.
    bool SaveDataSettings(const QString& kind, const QString& table);
    // Reads the settings file into the holder's line buffer and reconnects. Returns false
    // when there was no usable setting or reconnecting failed (nothing is shown then).
    bool LoadDataSettings();

    // Reads the first sheet of a workbook into the table "tempxls" of the working database
    // that ADOConnection1 opens; the grid gets one column per header.
    void ImportExcelSheet(const QString& path);

    // The step of OpenDataFile that makes a chosen workbook a data source: the connection
    // string that reaches its first sheet as the table "tempxls", or nothing when the workbook
    // cannot be used (OpenDataFile then returns "error"). This one imports the sheet into a
    // fresh working database "tempxls.mdb" of the start folder, copied from the template
    // "dispPic/tempxls.mdb" beside the program; a tool that reaches workbooks another way
    // overrides it.
    virtual std::optional<QString> WorkbookConnectionString(const QString& path);

    // Where the main grid's columns are set after an import (the window installs it).
    std::function<void(const QStringList& columns)> SetGridColumns;

    QString StartFile(const QString& name) const;
    QString ConnectionCopyPath() const;

private:
    void BindTo(zz::ado::TADOConnection* connection);
    void Warn(const QString& text) const;
    QString lastFile_;
};

// The process's one data module.
extern TDM* DM;

// The connection strings OpenDataFile builds, with their values quoted where needed.
QString JetConnectionString(const QString& path);
QString FoxProConnectionString(const QString& folder);
QString InterBaseConnectionString(const QString& path);
// A workbook opened in place, its sheets the tables (the import tool's way).
QString ExcelConnectionString(const QString& path);

} // namespace framework
