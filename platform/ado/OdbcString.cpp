#include "platform/ado/OdbcString.h"

#include "platform/ado/ConnectionString.h"
#include "platform/text/Exception.h"

#include <QFileInfo>
#include <QStringList>
#include <cstring>
#include <odbcinst.h>

namespace zz::ado {

namespace {

[[noreturn]] void Refuse(const QString& why) {
    throw Exception(why);
}

[[noreturn]] void MalformedOdbc(const QString& why) {
    Refuse(QStringLiteral("ODBC 连接字符串格式有误：%1。").arg(why));
}

// The keys passed on to the driver manager, in the order they are written. Besides the
// common ones: SSLMODE (PostgreSQL's driver: an encrypted connection), TDS_VERSION and
// CLIENTCHARSET (FreeTDS: the protocol of a Sybase or older SQL Server, the code page of
// its text).
const QStringList& AllowedKeys() {
    static const QStringList keys = {"DSN",     "DRIVER",      "SERVER",        "HOST", "PORT", "DATABASE",
                                     "SSLMODE", "TDS_VERSION", "CLIENTCHARSET", "UID",  "PWD"};
    return keys;
}

// How a value is written into the string. Each driver reads the string with its own parser,
// and most take a value in braces literally, so a value goes in braces only where its driver
// takes them off again; everywhere else it is written bare, and a value with a character that
// could end it (";", "{", "}") is refused.
enum class Syntax {
    Bare,
    Braced,        // braces taken off; a "}" inside cannot be written
    BracedEscaped, // braces taken off, "}}" read as "}"
};

struct KeySyntax {
    const char* library; // the start of the driver library's file name
    const char* key;
    Syntax syntax;
};

// The drivers of the Debian packages we install, as tried: PostgreSQL's driver takes braces
// off the password alone (the user name stays literal), FreeTDS off every value but reads no
// "}}". The SQLite drivers know no braces at all.
constexpr KeySyntax kBraces[] = {
    {"psqlodbc", "PWD", Syntax::BracedEscaped},
    {"libtdsodbc", "UID", Syntax::Braced},
    {"libtdsodbc", "PWD", Syntax::Braced},
};

QString Ini(const QString& section, const char* key, const char* file) {
    char value[4096] = {};
    SQLGetPrivateProfileString(section.toLocal8Bit().constData(), key, "", value, sizeof value - 1, file);
    return QString::fromLocal8Bit(value);
}

// The driver names registered with unixODBC (odbcinst.ini).
QStringList InstalledDrivers() {
    char buffer[16384] = {};
    WORD used = 0;
    QStringList names;
    if (!SQLGetInstalledDrivers(buffer, sizeof buffer - 1, &used))
        return names;
    for (const char* name = buffer; *name != '\0'; name += std::strlen(name) + 1)
        names << QString::fromLocal8Bit(name);
    return names;
}

QString DriverLibrary(const QString& registeredName) {
    // unixODBC reads an empty section name as the first one of the file: a data source that
    // names no driver would take the first registered driver's syntax.
    if (registeredName.isEmpty())
        return QString();
    const QString library = Ini(registeredName, "Driver64", "ODBCINST.INI");
    return library.isEmpty() ? Ini(registeredName, "Driver", "ODBCINST.INI") : library;
}

// The file name of the library that serves the data source or the registered driver.
QString LibraryName(const QString& dsn, const QString& driver) {
    QString library = driver;
    if (!dsn.isEmpty()) {
        library = Ini(dsn, "Driver", "ODBC.INI");
        if (library.contains(u'/'))
            return QFileInfo(library).fileName();
    }
    return QFileInfo(DriverLibrary(library)).fileName();
}

Syntax SyntaxOf(const QString& library, const QString& key) {
    for (const KeySyntax& entry : kBraces)
        if (library.startsWith(QLatin1String(entry.library)) && key == QLatin1String(entry.key))
            return entry.syntax;
    return Syntax::Bare;
}

QString Written(const QString& key, const QString& value, Syntax syntax) {
    auto refuse = [&](const QString& what) {
        Refuse(QStringLiteral("ODBC 键“%1”的值不能传给驱动程序：其中含有%2。").arg(key, what));
    };
    if (value.contains(QChar(0)))
        refuse(QStringLiteral("零字符"));
    // Qt's ODBC driver takes any string holding ".dsn" for the name of a file data source.
    if (value.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        refuse(QStringLiteral("“.dsn”"));
    switch (syntax) {
    case Syntax::Bare:
        if (value.contains(u';') || value.contains(u'{') || value.contains(u'}'))
            refuse(QStringLiteral("“;”、“{”或“}”"));
        return value;
    case Syntax::Braced:
        if (value.contains(u'}'))
            refuse(QStringLiteral("“}”"));
        return u'{' + value + u'}';
    case Syntax::BracedEscaped:
        return u'{' + QString(value).replace(u'}', QStringLiteral("}}")) + u'}';
    }
    return value;
}

QString Unbraced(const QString& value) {
    const QString v = value.trimmed();
    if (v.size() >= 2 && v.startsWith(u'{') && v.endsWith(u'}'))
        return v.mid(1, v.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
    return v;
}

// The OLE DB keys that stand for ODBC keys, and those that say nothing to ODBC.
struct Mapped {
    const char* oleDb;
    const char* odbc;
};
constexpr Mapped kOleDbKeys[] = {
    {"Data Source", "DSN"}, {"User ID", "UID"}, {"Password", "PWD"}, {"Initial Catalog", "DATABASE"}};
constexpr const char* kIgnored[] = {"Provider", "Persist Security Info", "Extended Properties"};

// The ODBC keys the connection string gives: the OLE DB ones that stand for them first
// (when not empty), then ODBC keys written beside them, then those of Extended Properties;
// a later one replaces an earlier one.
QList<QPair<QString, QString>> OdbcPairs(const ConnectionString& connection) {
    QList<QPair<QString, QString>> pairs;
    auto set = [&](const QString& key, const QString& value) {
        const QString upper = key.trimmed().toUpper();
        for (auto& pair : pairs)
            if (pair.first == upper) {
                pair.second = value;
                return;
            }
        pairs.append({upper, value});
    };
    for (const Mapped& mapped : kOleDbKeys) {
        const QString value = connection.Value(QLatin1String(mapped.oleDb));
        if (!value.isEmpty())
            set(QLatin1String(mapped.odbc), value);
    }
    for (const auto& [key, value] : connection.Pairs()) {
        bool oleDb = false;
        for (const Mapped& mapped : kOleDbKeys)
            oleDb = oleDb || key.compare(QLatin1String(mapped.oleDb), Qt::CaseInsensitive) == 0;
        for (const char* ignored : kIgnored)
            oleDb = oleDb || key.compare(QLatin1String(ignored), Qt::CaseInsensitive) == 0;
        if (!oleDb)
            set(key, Unbraced(value));
    }
    for (const auto& [key, value] : ParseOdbcPairs(connection.Value(QStringLiteral("Extended Properties"))))
        set(key, value);
    return pairs;
}

} // namespace

QList<QPair<QString, QString>> ParseOdbcPairs(const QString& text) {
    QList<QPair<QString, QString>> pairs;
    qsizetype i = 0;
    int entry = 0;
    while (i < text.size()) {
        if (text[i] == u';' || text[i].isSpace()) {
            ++i;
            continue;
        }
        ++entry;
        const qsizetype equals = text.indexOf(u'=', i);
        const qsizetype semicolon = text.indexOf(u';', i);
        if (equals < 0 || (semicolon >= 0 && semicolon < equals))
            MalformedOdbc(QStringLiteral("第 %1 项没有“=”").arg(entry));
        const QString key = text.mid(i, equals - i).trimmed();
        i = equals + 1;
        QString value;
        if (i < text.size() && text[i] == u'{') {
            for (++i;; ++i) {
                if (i >= text.size())
                    MalformedOdbc(QStringLiteral("第 %1 项的值缺少结束的“}”").arg(entry));
                if (text[i] == u'}') {
                    if (i + 1 < text.size() && text[i + 1] == u'}') {
                        value += u'}';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i];
            }
            while (i < text.size() && text[i].isSpace())
                ++i;
            if (i < text.size() && text[i] != u';')
                MalformedOdbc(QStringLiteral("第 %1 项在大括号括起的值之后还有文字").arg(entry));
        } else {
            const qsizetype end = semicolon < 0 ? text.size() : semicolon;
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        pairs.append({key, value});
    }
    return pairs;
}

OdbcConnect BuildOdbcConnect(const ConnectionString& connection) {
    const QList<QPair<QString, QString>> pairs = OdbcPairs(connection);
    QString dsn;
    QString driver;
    OdbcConnect result;
    for (const auto& [key, value] : pairs) {
        if (key == QLatin1String("FILEDSN") || key == QLatin1String("SAVEFILE"))
            Refuse(QStringLiteral("不支持文件数据源，请使用数据源名（DSN）或已注册的驱动程序。"));
        if (!AllowedKeys().contains(key))
            Refuse(QStringLiteral("不允许使用 ODBC 连接键“%1”。").arg(key));
        if (key == QLatin1String("DSN"))
            dsn = value;
        else if (key == QLatin1String("DRIVER"))
            driver = value;
        else if (key == QLatin1String("PWD"))
            result.password = value;
    }
    if (!dsn.isEmpty() && !driver.isEmpty())
        Refuse(QStringLiteral("ODBC 连接不能同时指定数据源（DSN）和驱动程序（DRIVER）。"));
    if (dsn.isEmpty() && driver.isEmpty())
        Refuse(QStringLiteral("连接字符串没有给出 ODBC 数据源。"));
    if (!driver.isEmpty()) {
        if (driver.contains(u'/') || driver.contains(u'\\'))
            Refuse(QStringLiteral("不接受以路径给出的 ODBC 驱动程序，请使用已注册的驱动程序名称。"));
        bool registered = false;
        for (const QString& name : InstalledDrivers())
            if (name.compare(driver, Qt::CaseInsensitive) == 0) {
                driver = name;
                registered = true;
            }
        if (!registered)
            Refuse(QStringLiteral("ODBC 驱动程序“%1”没有注册。").arg(driver));
    }

    const QString library = LibraryName(dsn, driver);
    QStringList parts;
    for (const QString& key : AllowedKeys())
        for (const auto& [name, value] : pairs)
            if (name == key)
                parts << key + u'=' +
                             (key == QLatin1String("DRIVER") ? Written(key, driver, Syntax::Braced)
                                                             : Written(key, value, SyntaxOf(library, key)));
    result.connectString = parts.join(u';');
    // Qt's ODBC driver passes a string holding "DRIVER=" or "SERVER=" on as it is and puts
    // "DSN=" before any other.
    const bool passedAsIs = result.connectString.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
                            result.connectString.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
    result.databaseName = passedAsIs ? result.connectString : result.connectString.mid(4);
    return result;
}

} // namespace zz::ado
