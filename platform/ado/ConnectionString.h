#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// OLE DB connection strings ("Provider=...;Data Source=...;...") and the data link files
// (.udl) that hold one.
namespace zz::ado {

// The keys and values of an OLE DB connection string, in their order. Keys compare without
// regard to case; a key given twice keeps its last value.
//
// Syntax: pairs "key=value" separated by ";"; blanks around keys and unquoted values are
// dropped; a value may be quoted with "..." or '...' (the quote doubled inside stands for
// itself), which keeps ";", "=" and blanks; "==" inside a key stands for "=". Empty pairs
// (";;") are ignored.
class ConnectionString {
public:
    ConnectionString() = default;

    // Raises zz::Exception on malformed text: a pair without "=", an empty key, an
    // unterminated quote, or text after a closing quote. The message never quotes a value,
    // since values can be passwords.
    static ConnectionString Parse(const QString& text);

    // The value of key, "" when the key is missing.
    QString Value(const QString& key) const;
    bool Contains(const QString& key) const;
    void Set(const QString& key, const QString& value);
    void Remove(const QString& key);

    const QList<QPair<QString, QString>>& Pairs() const { return pairs_; }

    // The string again, each value quoted when it needs it; Parse(ToString()) gives the same
    // pairs.
    QString ToString() const;

private:
    QList<QPair<QString, QString>> pairs_;
};

// Data link files: UTF-16LE with a byte-order mark, a line "[oledb]", comment lines starting
// with ";", then the connection string on one line.

// The connection string that the bytes of a data link file hold. Raises zz::Exception when
// they are not a data link (no byte-order mark, no "[oledb]" line, no string, an empty file).
QString DecodeDataLink(const QByteArray& bytes);
// Raises zz::Exception for a string with a line break, which the file cannot hold.
QByteArray EncodeDataLink(const QString& connectionString);

// How messages name a data link file: by its file name, which the user chose; its folder may
// be a private one (the copy a tool's link connection names).
QString DataLinkLabel(const QString& path);

// Reads the data link file at path; raises zz::Exception when it is missing, not a regular file
// of at most 64 KiB, or malformed.
QString ReadDataLink(const QString& path);

// Writes the data link file at path atomically, created with mode 0600 because the string
// may hold a password. Raises zz::Exception when it cannot be written.
void WriteDataLink(const QString& path, const QString& connectionString);

} // namespace zz::ado
