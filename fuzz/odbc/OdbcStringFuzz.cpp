// Feeds arbitrary text to the ODBC pair parser and, as an OLE DB connection string, to the
// builder of the string the driver manager receives. Whatever the text, each either works or
// raises zz::Exception; pairs the parser read come back unchanged when written braced; and the
// driver that serves a built string, reading it its own way, finds only keys of the allow-list,
// each once.
#include "fuzz/ScratchFolder.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcString.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/text/Exception.h"

#include <QSet>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// How a driver reads a value that starts with "{": PostgreSQL's driver to the "}" that is not
// doubled, FreeTDS to the first "}", the SQLite drivers not at all (the brace is text).
enum class Braces { Literal, ToFirst, Doubled };

// The data sources of the odbc.ini the target uses, and the driver each names.
constexpr const char* kOdbcIni = "[Pg Dsn]\nDriver=PostgreSQL Unicode\n"
                                 "[Tds Dsn]\nDriver=FreeTDS\n"
                                 "[Lite Dsn]\nDriver=SQLite3\n";

Braces BracesOf(const QString& driver) {
    if (driver.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return Braces::Doubled;
    if (driver.compare(QLatin1String("FreeTDS"), Qt::CaseInsensitive) == 0)
        return Braces::ToFirst;
    return Braces::Literal;
}

// The keys a driver that reads braces as given finds in text.
QStringList KeysRead(const QString& text, Braces braces) {
    QStringList keys;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u';') {
            ++i;
            continue;
        }
        const qsizetype equals = text.indexOf(u'=', i);
        if (equals < 0)
            std::abort(); // every entry we write has its "="
        keys << text.mid(i, equals - i).trimmed().toUpper();
        i = equals + 1;
        if (braces != Braces::Literal && i < text.size() && text[i] == u'{') {
            for (++i; i < text.size(); ++i)
                if (text[i] == u'}') {
                    if (braces == Braces::Doubled && i + 1 < text.size() && text[i + 1] == u'}')
                        ++i;
                    else
                        break;
                }
            if (i >= text.size())
                std::abort(); // an unclosed brace swallows the rest
        }
        while (i < text.size() && text[i] != u';')
            ++i;
    }
    return keys;
}

QString DriverOf(const QList<QPair<QString, QString>>& pairs) {
    for (const auto& [key, value] : pairs) {
        if (key == QLatin1String("DRIVER"))
            return value;
        if (key == QLatin1String("DSN"))
            for (const char* name : {"Pg Dsn", "Tds Dsn", "Lite Dsn"})
                if (value == QLatin1String(name)) {
                    const QString ini = QString::fromLatin1(kOdbcIni);
                    const qsizetype at = ini.indexOf(u'[' + value + u']');
                    const qsizetype start = ini.indexOf(u'=', at) + 1;
                    return ini.mid(start, ini.indexOf(u'\n', start) - start);
                }
    }
    return QString();
}

void CheckPairs(const QString& text) {
    try {
        const QList<QPair<QString, QString>> pairs = zz::ado::ParseOdbcPairs(text);
        QStringList written;
        for (const auto& [key, value] : pairs)
            written << key + QStringLiteral("={") + QString(value).replace(u'}', QStringLiteral("}}")) + u'}';
        if (zz::ado::ParseOdbcPairs(written.join(u';')) != pairs)
            std::abort();
    } catch (const zz::Exception&) {
    }
}

void CheckBuilt(const QString& text) {
    zz::ado::OdbcConnect built;
    try {
        built = zz::ado::BuildOdbcConnect(zz::ado::ConnectionString::Parse(text));
    } catch (const zz::Exception&) {
        return;
    }
    static const QStringList allowed = {"DSN",     "DRIVER",      "SERVER",        "HOST", "PORT", "DATABASE",
                                        "SSLMODE", "TDS_VERSION", "CLIENTCHARSET", "UID",  "PWD"};
    const QList<QPair<QString, QString>> pairs = zz::ado::ParseOdbcPairs(built.connectString);
    const QStringList keys = KeysRead(built.connectString, BracesOf(DriverOf(pairs)));
    for (const QString& key : keys)
        if (!allowed.contains(key))
            std::abort();
    if (QSet<QString>(keys.begin(), keys.end()).size() != keys.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string ini = fuzz::ScratchFolder() + "/odbc.ini";
    if (!zz::fs::ReplaceFileWith(ini, kOdbcIni, std::char_traits<char>::length(kOdbcIni)))
        std::abort();
    setenv("ODBCINI", ini.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckPairs(text);
    CheckBuilt(text);
    return 0;
}
