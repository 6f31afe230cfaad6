/*
 * Parses and writes OLE DB connection strings, and reads and writes the UTF-16 data link files
 * that hold one. Parse walks the text with one index that SkipBlanks, ReadKey and ReadValue each
 * advance in turn, and stores each pair through Set, so a repeated key keeps its first position
 * and takes its last value. ToString reverses the escaping: it doubles "=" in keys and quotes the
 * values that NeedsQuotes flags. DecodeDataLink and EncodeDataLink convert between a file's bytes
 * and its string, and ReadDataLink and WriteDataLink add the file access. Failures are raised as
 * zz::Exception, and the messages name entries or file names but never values.
 */
#include "platform/ado/ConnectionString.h"

#include "platform/fs/Files.h"
#include "platform/fs/RegularFile.h"
#include "platform/text/Exception.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace zz::ado {

namespace {

// All parse errors go through here, so they share one prefix, and [[noreturn]] lets the readers
// end with this call instead of a return.
[[noreturn]] void Malformed(const QString& why) {
    throw Exception(QStringLiteral("连接字符串格式有误：%1。").arg(why));
}

// Blanks are what QString::trimmed drops, so skipping and trimming agree.
void SkipBlanks(const QString& text, qsizetype& i) {
    // Leaves i at text.size() when only blanks remain, so callers test the index before reading
    // text[i].
    while (i < text.size() && text[i].isSpace())
        ++i;
}

// How a message names an entry: by its key when the key is one that connection strings hold,
// else by its number; a key that is none of them may be part of a value ("Password=a;b=c").
QString EntryLabel(const QString& key, int entry) {
    // Keys match without regard to case, but the label uses the spelling listed here, so "data
    // source" is reported as “Data Source”.
    static const char* const known[] = {
        "Provider",  "Data Source",           "User ID",         "Password",          "Extended Properties",
        "File Name", "Persist Security Info", "Initial Catalog", "Collating Sequence"};
    for (const char* name : known)
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("“%1”").arg(QLatin1String(name));
    // Otherwise the entry number counting from 1, so "Provider=x;a=1;Foo=2" reports Foo as item 3.
    return QStringLiteral("第 %1 项").arg(entry);
}

// Reads a key up to its "=", where "==" stands for a literal "=".
QString ReadKey(const QString& text, qsizetype& i, int entry) {
    QString key;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'=') {
            // A doubled "=" is literal and the scan goes on, so "a==b=1" gives the key "a=b".
            if (i + 1 < text.size() && text[i + 1] == u'=') {
                key += u'=';
                i += 2;
                continue;
            }
            ++i;
            // Leaves i just past the single "="; only the blanks at the key's ends are trimmed,
            // and inner blanks stay.
            return key.trimmed();
        }
        // A ";" before any single "=", or the end of the text, means the entry has no "=", so
        // control falls through to the error.
        if (c == u';')
            break;
        key += c;
        ++i;
    }
    Malformed(QStringLiteral("第 %1 项没有“=”").arg(entry));
}

// Reads a quoted value; the quote doubled inside stands for itself.
QString ReadQuotedValue(const QString& text, qsizetype& i, const QString& label) {
    // i is on the opening quote, which ReadValue has checked, and that character becomes the one
    // that closes the value; the other kind of quote is kept as text inside it.
    const QChar quote = text[i++];
    QString value;
    while (i < text.size()) {
        if (text[i] == quote) {
            // For example, 'it''s' reads as it's.
            if (i + 1 < text.size() && text[i + 1] == quote) {
                value += quote;
                i += 2;
                continue;
            }
            ++i;
            // Only blanks may follow the closing quote. i is left on the ";" or at the end, for
            // Parse to step over.
            SkipBlanks(text, i);
            if (i < text.size() && text[i] != u';')
                Malformed(QStringLiteral("%1的值在引号之后还有文字").arg(label));
            return value;
        }
        value += text[i++];
    }
    Malformed(QStringLiteral("%1的值缺少结束引号").arg(label));
}

// An unquoted value runs to the next ";" or the end and is trimmed at its ends, so "Password=a=b"
// gives "a=b". i is left on the ";".
QString ReadValue(const QString& text, qsizetype& i, const QString& label) {
    SkipBlanks(text, i);
    // A quote starts a quoted read only as the first character after blanks; a quote later in the
    // value is kept as text.
    if (i < text.size() && (text[i] == u'"' || text[i] == u'\''))
        return ReadQuotedValue(text, i, label);
    const qsizetype end = text.indexOf(u';', i);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QString value = text.mid(i, stop - i).trimmed();
    i = stop;
    return value;
}

// An empty value is written bare, since it reads back as empty. Leading or trailing blanks would
// be trimmed, and a leading quote would start a quoted read, so those values are quoted.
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
    // Only double quotes are doubled, because the value is always wrapped in double quotes; single
    // quotes inside need no escape.
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

} // namespace

ConnectionString ConnectionString::Parse(const QString& text) {
    ConnectionString result;
    qsizetype i = 0;
    // entry is incremented only for entries that are not empty, so ";;" does not shift the numbers
    // used in messages.
    int entry = 0;
    while (i < text.size()) {
        SkipBlanks(text, i);
        if (i < text.size() && text[i] == u';') {
            ++i;
            continue;
        }
        // Blanks after a final ";" end the loop instead of starting an entry with no key.
        if (i >= text.size())
            break;
        const QString key = ReadKey(text, i, ++entry);
        // Both "=x" and " =x" reach this point with an empty key after trimming.
        if (key.isEmpty())
            Malformed(QStringLiteral("第 %1 项没有键名").arg(entry));
        result.Set(key, ReadValue(text, i, EntryLabel(key, entry)));
        // Steps over the ";" on which ReadValue stopped, so the next entry starts after it.
        if (i < text.size())
            ++i; // the ";"
    }
    return result;
}

// An empty result looks the same for a missing key and an empty value; Contains tells the two
// apart.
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

// Updating in place keeps the key's first spelling and position, and only new keys are appended,
// so ToString keeps the order in which keys were first seen.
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
        // Keys are never quoted; "=" in a key is doubled, as ReadKey expects.
        key.replace(u'=', QStringLiteral("=="));
        parts << key + u'=' + QuoteValue(pair.second);
    }
    return parts.join(u';');
}

namespace {

// Written as the comment line after "[oledb]". DecodeDataLink skips every line that starts with
// ";", so this text is not checked on reading.
const char kDataLinkComment[] = "; Everything after this line is an OLE DB initstring";

// A data link holds one connection string; anything larger is not one.
constexpr qint64 kLargestDataLink = 64 * 1024;

[[noreturn]] void NotADataLink(const QString& why) {
    throw Exception(QStringLiteral("数据链接文件无效：%1。").arg(why));
}

[[noreturn]] void NotUtf16() {
    NotADataLink(QStringLiteral("它不是 UTF-16 文本"));
}

} // namespace

// Lines are split on "\n" and trimmed, which also drops the "\r" of CRLF line ends. Blank lines
// and ";" lines are skipped, the first other line must be "[oledb]", and the next such line is
// returned as the whole string; anything after it is ignored.
QString DecodeDataLink(const QByteArray& bytes) {
    if (bytes.isEmpty())
        NotADataLink(QStringLiteral("文件是空的"));
    if (!bytes.startsWith("\xFF\xFE"))
        NotUtf16();
    // Stateless decoding of the bytes after the mark; invalid or incomplete UTF-16 sets hasError,
    // which is treated like a missing mark.
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes.mid(2));
    if (decoder.hasError())
        NotUtf16();
    bool inOledb = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (!inOledb) {
            if (line.compare(QStringLiteral("[oledb]"), Qt::CaseInsensitive) != 0)
                NotADataLink(QStringLiteral("缺少“[oledb]”一行"));
            inOledb = true;
            continue;
        }
        return line;
    }
    NotADataLink(QStringLiteral("其中没有连接字符串"));
}

QByteArray EncodeDataLink(const QString& connectionString) {
    // A line break would split the string, and DecodeDataLink would read back only its first line.
    if (connectionString.contains(u'\n') || connectionString.contains(u'\r'))
        throw Exception(QStringLiteral("带换行的连接字符串无法存入数据链接文件。"));
    const QString text = QStringLiteral("[oledb]\r\n") + QLatin1String(kDataLinkComment) +
                         QStringLiteral("\r\n") + connectionString + QStringLiteral("\r\n");
    QStringEncoder encoder(QStringConverter::Utf16LE);
    // The byte-order mark is added by hand here; the encoder is not asked to write one.
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder(text));
}

QString DataLinkLabel(const QString& path) {
    return QStringLiteral("数据链接文件“%1”").arg(QFileInfo(path).fileName());
}

QString ReadDataLink(const QString& path) {
    return DecodeDataLink(fs::ReadRegularFile(path, kLargestDataLink, DataLinkLabel(path)));
}

void WriteDataLink(const QString& path, const QString& connectionString) {
    // A false result from WriteFileAtomic becomes an exception whose message names only the file
    // name.
    if (!fs::WriteFileAtomic(path, EncodeDataLink(connectionString), 0600))
        throw Exception(QStringLiteral("无法写入%1。").arg(DataLinkLabel(path)));
}

} // namespace zz::ado
