/*
 * Implements TADOConnection over the Provider held in provider_. provider() connects on demand, so
 * most calls open the connection first. Close emits Disconnecting before the provider is released.
 * Each Open resolves the connection string, following a data link file one level. Table names from
 * users are matched to the source's own spelling before use.
 */
#include "platform/ado/Connection.h"

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"
#include "platform/text/Exception.h"

namespace zz::ado {

namespace {

// "FILE NAME=x.udl" names a data link file whose string is used instead (one level only).
ConnectionString Resolve(const QString& text) {
    // When a data link is named, only the linked file's string is used, and the other keys of text
    // are dropped.
    ConnectionString connection = ConnectionString::Parse(text);
    const QString link = connection.Value(QStringLiteral("File Name"));
    if (link.isEmpty())
        return connection;
    ConnectionString linked = ConnectionString::Parse(ReadDataLink(link));
    if (linked.Contains(QStringLiteral("File Name")))
        throw Exception(QStringLiteral("%1又指向另一个数据链接文件。").arg(DataLinkLabel(link)));
    return linked;
}

// Strips surrounding spaces and one pair of brackets. " [Orders] " gives Orders, "[]" gives an
// empty name, and a lone "[" is kept.
QString Unbracketed(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

} // namespace

TADOConnection::TADOConnection(QObject* parent) : QObject(parent) {}

TADOConnection::~TADOConnection() {
    Close();
}

void TADOConnection::SetConnectionString(const QString& text) {
    // Closing first keeps an open provider from outliving the string it was made from.
    Close();
    connectionString_ = text;
}

void TADOConnection::Open() {
    if (provider_)
        return;
    provider_ = ConnectProvider(Resolve(connectionString_));
}

void TADOConnection::Close() {
    if (!provider_)
        return;
    // The signal comes while provider_ is still alive, so listeners can close their data sets
    // against it.
    emit Disconnecting();
    provider_.reset();
}

Provider& TADOConnection::provider() {
    Open();
    return *provider_;
}

QStringList TADOConnection::GetTableNames() {
    return provider().TableNames();
}

QStringList TADOConnection::GetFieldNames(const QString& table) {
    const QString name = FindTableName(table);
    if (name.isEmpty())
        throw Exception(NoSuchTableMessage(table));
    QStringList names;
    for (const Column& column : provider().TableColumns(name))
        names << column.name;
    return names;
}

QString TADOConnection::FindTableName(const QString& name) {
    // Each lookup asks the provider for the table names again. "[orders]" finds "Orders" and
    // returns that spelling.
    const QString wanted = Unbracketed(name);
    for (const QString& table : GetTableNames())
        if (table.compare(wanted, Qt::CaseInsensitive) == 0)
            return table;
    return QString();
}

QString TADOConnection::QuotedTableName(const QString& name) {
    const QString table = FindTableName(name);
    if (table.isEmpty())
        throw Exception(NoSuchTableMessage(name));
    return provider().Quote(table);
}

QString TADOConnection::QuoteIdentifier(const QString& name) {
    return provider().Quote(name);
}

int TADOConnection::Execute(const QString& sql, const QVariantList& parameters) {
    return provider().Execute(sql, parameters);
}

void TADOConnection::BeginTrans() {
    Provider& source = provider();
    if (source.InTransaction())
        throw Exception(QStringLiteral("连接上已有一个事务，须先提交或回滚。"));
    source.BeginTransaction();
}

void TADOConnection::CommitTrans() {
    // CheckInTransaction passes only when provider_ is set, so provider_ is used directly without
    // connecting.
    CheckInTransaction();
    provider_->CommitTransaction();
}

void TADOConnection::RollbackTrans() {
    CheckInTransaction();
    provider_->RollbackTransaction();
}

bool TADOConnection::InTransaction() const {
    return provider_ && provider_->InTransaction();
}

bool TADOConnection::CommitStoresWholeSource() const {
    return provider_ && provider_->CommitStoresWholeSource();
}

void TADOConnection::CheckInTransaction() const {
    if (!InTransaction())
        throw Exception(QStringLiteral("连接上没有进行中的事务。"));
}

} // namespace zz::ado
