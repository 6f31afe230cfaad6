#include "platform/ado/ConnectionString.h"

#include "platform/dbf/RegularFile.h"
#include "platform/fs/Files.h"
#include "platform/text/Exception.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zz::ado {

namespace {

[[noreturn]] void Malformed(const QString& why) {
    throw Exception(QStringLiteral("The connection string is malformed: %1.").arg(why));
}

// Blanks are what QString::trimmed drops, so skipping and trimming agree.
void SkipBlanks(const QString& text, qsizetype& i) {
    while (i < text.size() && text[i].isSpace())
        ++i;
}

// How a message names an entry: by its key when the key is one that connection strings hold,
// else by its number; a key that is none of them may be part of a value ("Password=a;b=c").
QString EntryLabel(const QString& key, int entry) {
    static const char* const known[] = {
        "Provider",  "Data Source",           "User ID",         "Password",          "Extended Properties",
        "File Name", "Persist Security Info", "Initial Catalog", "Collating Sequence"};
    for (const char* name : known)
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("\"%1\"").arg(QLatin1String(name));
    return QStringLiteral("entry %1").arg(entry);
}

// Reads a key up to its "=", where "==" stands for a literal "=".
QString ReadKey(const QString& text, qsizetype& i, int entry) {
    QString key;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'=') {
            if (i + 1 < text.size() && text[i + 1] == u'=') {
                key += u'=';
                i += 2;
                continue;
            }
            ++i;
            return key.trimmed();
        }
        if (c == u';')
            break;
        key += c;
        ++i;
    }
    Malformed(QStringLiteral("entry %1 has no \"=\"").arg(entry));
}

// Reads a quoted value; the quote doubled inside stands for itself.
QString ReadQuotedValue(const QString& text, qsizetype& i, const QString& label) {
    const QChar quote = text[i++];
    QString value;
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                value += quote;
                i += 2;
                continue;
            }
            ++i;
            SkipBlanks(text, i);
            if (i < text.size() && text[i] != u';')
                Malformed(QStringLiteral("text follows the quoted value of %1").arg(label));
            return value;
        }
        value += text[i++];
    }
    Malformed(QStringLiteral("the value of %1 has no closing quote").arg(label));
}

QString ReadValue(const QString& text, qsizetype& i, const QString& label) {
    SkipBlanks(text, i);
    if (i < text.size() && (text[i] == u'"' || text[i] == u'\''))
        return ReadQuotedValue(text, i, label);
    const qsizetype end = text.indexOf(u';', i);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QString value = text.mid(i, stop - i).trimmed();
    i = stop;
    return value;
}

bool NeedsQuotes(const QString& value) {
    if (value.isEmpty())
        return false;
    return value.contains(u';') || value.contains(u'=') || value.contains(u'"') || value.contains(u'\'') ||
           value.front().isSpace() || value.back().isSpace();
}

QString QuoteValue(const QString& value) {
    if (!NeedsQuotes(value))
        return value;
    QString doubled = value;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

} // namespace

ConnectionString ConnectionString::Parse(const QString& text) {
    ConnectionString result;
    qsizetype i = 0;
    int entry = 0;
    while (i < text.size()) {
        SkipBlanks(text, i);
        if (i < text.size() && text[i] == u';') {
            ++i;
            continue;
        }
        if (i >= text.size())
            break;
        const QString key = ReadKey(text, i, ++entry);
        if (key.isEmpty())
            Malformed(QStringLiteral("entry %1 has no key").arg(entry));
        result.Set(key, ReadValue(text, i, EntryLabel(key, entry)));
        if (i < text.size())
            ++i; // the ";"
    }
    return result;
}

QString ConnectionString::Value(const QString& key) const {
    for (const auto& pair : pairs_)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return pair.second;
    return QString();
}

bool ConnectionString::Contains(const QString& key) const {
    for (const auto& pair : pairs_)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ConnectionString::Set(const QString& key, const QString& value) {
    for (auto& pair : pairs_)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0) {
            pair.second = value;
            return;
        }
    pairs_.append({key, value});
}

void ConnectionString::Remove(const QString& key) {
    pairs_.removeIf([&](const auto& pair) { return pair.first.compare(key, Qt::CaseInsensitive) == 0; });
}

QString ConnectionString::ToString() const {
    QStringList parts;
    for (const auto& pair : pairs_) {
        QString key = pair.first;
        key.replace(u'=', QStringLiteral("=="));
        parts << key + u'=' + QuoteValue(pair.second);
    }
    return parts.join(u';');
}

namespace {

const char kDataLinkComment[] = "; Everything after this line is an OLE DB initstring";

// A data link holds one connection string; anything larger is not one.
constexpr qint64 kLargestDataLink = 64 * 1024;

[[noreturn]] void NotADataLink(const QString& why) {
    throw Exception(QStringLiteral("The data link file is not valid: %1.").arg(why));
}

} // namespace

QString DecodeDataLink(const QByteArray& bytes) {
    if (bytes.isEmpty())
        NotADataLink(QStringLiteral("it is empty"));
    if (!bytes.startsWith("\xFF\xFE"))
        NotADataLink(QStringLiteral("it is not UTF-16 text"));
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes.mid(2));
    if (decoder.hasError())
        NotADataLink(QStringLiteral("it is not UTF-16 text"));
    bool inOledb = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (!inOledb) {
            if (line.compare(QStringLiteral("[oledb]"), Qt::CaseInsensitive) != 0)
                NotADataLink(QStringLiteral("the line \"[oledb]\" is missing"));
            inOledb = true;
            continue;
        }
        return line;
    }
    NotADataLink(QStringLiteral("it holds no connection string"));
}

QByteArray EncodeDataLink(const QString& connectionString) {
    if (connectionString.contains(u'\n') || connectionString.contains(u'\r'))
        throw Exception(
            QStringLiteral("A connection string with a line break cannot be stored in a data link file."));
    const QString text = QStringLiteral("[oledb]\r\n") + QLatin1String(kDataLinkComment) +
                         QStringLiteral("\r\n") + connectionString + QStringLiteral("\r\n");
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder(text));
}

QString ReadDataLink(const QString& path) {
    return DecodeDataLink(
        dbf::ReadRegularFile(path, kLargestDataLink, QStringLiteral("The data link file \"%1\"").arg(path)));
}

void WriteDataLink(const QString& path, const QString& connectionString) {
    if (!fs::WriteFileAtomic(path, EncodeDataLink(connectionString), 0600))
        throw Exception(QStringLiteral("The data link file \"%1\" cannot be written.").arg(path));
}

} // namespace zz::ado
