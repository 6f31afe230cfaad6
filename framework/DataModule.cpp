/*
 * Builds the connection strings for each data-file kind and wires up the data module. The
 * constructor points the query and the import table at ADOConnection1 and the link connection at a
 * fixed copy path, then publishes itself as DM. OpenDataFile asks for a file and picks a
 * connection string from its extension, routing workbooks through WorkbookConnectionString. It
 * then opens ADOConnection1 and binds the query and ADOTable1 to it. StartFile and
 * ConnectionCopyPath name the files the data-link code reads and writes.
 */
#include "framework/DataModule.h"

#include "platform/ado/ConnectionString.h"
#include "platform/datalink/DataLinkDialog.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"
#include "platform/ui/Prompter.h"

#include <QFileInfo>

namespace framework {

// Null until a TDM is built; a destructor clears it only while it still points at that module.
TDM* DM = nullptr;

namespace {

QString Build(std::initializer_list<std::pair<const char*, QString>> pairs) {
    zz::ado::ConnectionString s;
    for (const auto& [key, value] : pairs)
        s.Set(QString::fromLatin1(key), value);
    return s.ToString();
}

} // namespace

QString JetConnectionString(const QString& path) {
    return Build(
        {{"Provider", "Microsoft.Jet.OLEDB.4.0"}, {"Data Source", path}, {"Persist Security Info", "False"}});
}

QString FoxProConnectionString(const QString& folder) {
    return Build(
        {{"Provider", "VFPOLEDB"}, {"Data Source", folder}, {"Password", ""}, {"Collating Sequence", ""}});
}

QString InterBaseConnectionString(const QString& path) {
    return Build(
        {{"Provider", "IBOLE.Provider.v4"}, {"Persist Security Info", "False"}, {"Data Source", path}});
}

QString ExcelConnectionString(const QString& path) {
    return Build({{"Provider", "Microsoft.Jet.OLEDB.4.0"},
                  {"Data Source", path},
                  {"Extended Properties", "Excel 8.0"}});
}

TDM::TDM(const ToolFiles& files) : Files(files) {
    ADOConnection1 = new zz::ado::TADOConnection(this);
    ADOConnection3 = new zz::ado::TADOConnection(this);
    ADOQuery1 = new zz::ado::TADOQuery(this);
    ADOTable1 = new zz::ado::TADOTable(this);
    ADOTable2 = new zz::ado::TADOTable(this);
    DataSource1 = new zz::ado::TDataSource(this);
    ADOQuery1->SetConnection(ADOConnection1);
    ADOTable2->SetConnection(ADOConnection1);
    ADOTable2->SetTableName(QStringLiteral("tempxls"));
    DataSource1->SetDataSet(ADOQuery1);
    // ConnectDataLink and LoadDataSettings only refresh the file at this path before opening, so
    // the string is set once here.
    ADOConnection3->SetConnectionString(QStringLiteral("FILE NAME=") + ConnectionCopyPath());

    StartDir = zz::fs::StartDir();
    // Drops the last character when the path is longer than one: a start folder given as
    // "/home/u/" becomes "/home/u", while "/" stays, so StartFile adds no second slash for the
    // root.
    if (StartDir.size() > 1)
        StartDir.chop(1);
    RegisterDataLinkOpener();
    // The dialog's tester opens a throwaway connection and returns an empty string when it opened,
    // otherwise the exception's message; neither module connection is touched.
    TDataLinkDialog::SetTester([](const QString& connectionString) {
        try {
            zz::ado::TADOConnection probe;
            probe.SetConnectionString(connectionString);
            probe.Open();
            return QString();
        } catch (const zz::Exception& e) {
            return e.message();
        }
    });
    DM = this;
}

TDM::~TDM() {
    if (DM == this)
        DM = nullptr;
}

QString TDM::StartFile(const QString& name) const {
    return StartDir.endsWith(u'/') ? StartDir + name : StartDir + u'/' + name;
}

QString TDM::ConnectionCopyPath() const {
    return zz::fs::DriveCDir() + Files.linkConnection;
}

// The query is closed before it changes connection; ADOTable2 stays on ADOConnection1.
void TDM::BindTo(zz::ado::TADOConnection* connection) {
    ADOQuery1->Close();
    ADOQuery1->SetConnection(connection);
    ADOTable1->SetConnection(connection);
}

void TDM::Warn(const QString& text) const {
    zz::ui::SkinnedDialog(QStringLiteral("suiDialog"), text, {QStringLiteral("OK")}, zz::ui::Icon::Warning);
}

QString TDM::OpenDataFile() {
    zz::ui::FileRequest request;
    request.filter = QStringLiteral("Access数据库文件(*.mdb);;Excel(*.xls);;FoxPro数据文件(*.dbf);;"
                                    "Interbase数据库文件(*.gdb)");
    // The first dialog starts in the start folder, later ones in the folder of the last chosen
    // file.
    request.folder = lastFile_.isEmpty() ? StartDir : QFileInfo(lastFile_).path();
    const QString path = zz::ui::prompter().OpenFile(request);
    if (path.isEmpty())
        return QStringLiteral("cancel");
    lastFile_ = path;

    // The stem and the kind come from the file name alone: a folder with a "." in its name
    // must not decide either.
    const QFileInfo file(path);
    const QString name = file.fileName();
    // For "/data/v1.2/list.DBF" the name is "list.DBF", kind "dbf" and stem "list"; "README" has
    // an empty kind and ends as "error".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString kind = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    const QString stem = dot < 0 ? name : name.left(dot);

    QString connectionString;
    if (kind == QLatin1String("mdb"))
        connectionString = JetConnectionString(path);
    else if (kind == QLatin1String("gdb"))
        connectionString = InterBaseConnectionString(path);
    else if (kind == QLatin1String("dbf"))
        connectionString = FoxProConnectionString(file.absolutePath());
    else if (kind != QLatin1String("xls"))
        return QStringLiteral("error"); // an unknown kind changes no connection

    // From here the old connection is gone: if the workbook step or Open fails, ADOConnection1
    // stays closed though FileStem already names the new file.
    FileStem = stem;
    ADOConnection1->Close();
    if (kind == QLatin1String("xls")) {
        // Exceptions from this step are not caught here and leave OpenDataFile.
        const std::optional<QString> workbook = WorkbookConnectionString(path);
        if (!workbook)
            return QStringLiteral("error");
        connectionString = *workbook;
    }
    ADOConnection1->SetConnectionString(connectionString);
    try {
        ADOConnection1->Open();
        BindTo(ADOConnection1);
        return kind;
    } catch (const zz::Exception&) {
        // A workbook failure gets no warning, only "error".
        if (kind == QLatin1String("dbf"))
            Warn(QStringLiteral("数据连接出错,请安装VFP驱动!!"));
        else if (kind == QLatin1String("mdb"))
            Warn(QStringLiteral("数据连接出错,请安装JET驱动!!"));
        else if (kind == QLatin1String("gdb"))
            Warn(QStringLiteral("数据连接出错,请安装INTERBASE驱动!!"));
        ADOConnection1->Close();
        return QStringLiteral("error");
    }
}

std::optional<QString> TDM::WorkbookConnectionString(const QString& path) {
    // Delivered beside the program, as the link template is: a tool the launcher starts runs
    // in another folder.
    const QString workbookTemplate = zz::fs::ProgramDir() + QStringLiteral("dispPic/tempxls.mdb");
    const QString working = StartFile(QStringLiteral("tempxls.mdb"));
    if (!QFileInfo(workbookTemplate).isFile())
        throw zz::Exception(QStringLiteral("找不到工作数据库模板 %1").arg(workbookTemplate));
    if (!zz::fs::CopyWholeFile(workbookTemplate, working))
        throw zz::Exception(
            QStringLiteral("无法把工作数据库模板 %1 复制到 %2").arg(workbookTemplate, working));
    // The import fills tempxls through ADOConnection1, which is closed again so that OpenDataFile
    // can reopen it with the returned string; this version reports trouble by exception and never
    // returns nothing.
    ImportExcelSheet(path);
    ADOConnection1->Close();
    return JetConnectionString(working);
}

} // namespace framework
