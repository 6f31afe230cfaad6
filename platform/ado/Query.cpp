/*
 * Runs a data set over a provider's result set: Open asks the connection's provider to Select, and
 * Load keeps the columns, rows, each row's key and a reader for the large values the provider left
 * out. A cursor (row_, bof_, eof_) moves over the rows in memory, and any move first posts a
 * pending edit. Edit or Append copies a row into buffer_, SetCurrentValue changes it, and Post
 * writes only the changed columns through the provider's Insert or Update, found again by
 * keyCondition_ and the row's key. The provider's KeyGeneration, kept at Open, is compared before
 * each write or large read, so a table packed since then is refused.
 */
#include "platform/ado/Query.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/text/Exception.h"

#include <algorithm>

namespace zz::ado {

namespace {

// How many rows' large values are read in one go: a single read starts with a few rows, a scan
// doubles them on each read up to the longest, all within kReadBytes (each read starts a read
// transaction of the source, which costs far more than a row). Besides the rows of the last
// read the cache keeps a few that a caller may look back at.
constexpr int kShortestRead = 4;
// The most keys the reader takes in one call.
constexpr int kLongestRead = LargeValueReader::kMostRows;
constexpr qint64 kReadBytes = 4 * 1024 * 1024;
// Cache entries kept beyond the rows of the last read; LargeValue trims the cache to that read's
// row count plus this.
constexpr size_t kRowsLookedBack = 8;

QString NoConnectionMessage() {
    return QStringLiteral("没有为数据集指定连接。");
}

QString EmptyOrClosedMessage(const QString& state) {
    return QStringLiteral("数据集%1，无法执行此操作。").arg(state);
}

QString PackedMessage(const QString& then) {
    return QStringLiteral("表在数据集打开之后执行过 PACK，请重新打开数据集后再%1。").arg(then);
}

QString RecordNotFoundMessage(const QString& change) {
    return QStringLiteral("找不到要%1的记录，它在此期间已被修改或删除。").arg(change);
}

} // namespace

// Pads with null values up to index, so setting index 3 on an empty list gives four values, the
// first three null.
void TParameters::SetValue(int index, const QVariant& value) {
    while (values_.size() <= index)
        values_ << QVariant();
    values_[index] = value;
}

TCustomADODataSet::TCustomADODataSet(QObject* parent) : QObject(parent) {}

TCustomADODataSet::~TCustomADODataSet() = default;

// Closing first keeps an open data set from holding rows of a connection it no longer uses; the
// Disconnecting hookup is what keeps an active data set always connected.
void TCustomADODataSet::SetConnection(TADOConnection* connection) {
    if (connection_ == connection)
        return;
    Close();
    if (connection_)
        disconnect(connection_, nullptr, this, nullptr);
    connection_ = connection;
    if (connection_)
        connect(connection_, &TADOConnection::Disconnecting, this, &TCustomADODataSet::Close);
}

// The key generation is taken right after the Select, so a PACK done after this point makes it
// differ later.
void TCustomADODataSet::Open() {
    if (Active())
        return;
    if (!connection_)
        throw Exception(NoConnectionMessage());
    const QString sql = SelectStatement();
    Provider& provider = connection_->provider();
    ResultSet result = provider.Select(sql, SelectParameters());
    keyGeneration_ = provider.KeyGeneration();
    Load(std::move(result));
}

// leftOut_ maps a field to its position in a row the large-value reader returns, -1 for others:
// result.leftOut {2, 5} gives leftOut_[2] = 0 and leftOut_[5] = 1. nextRead_ = -1 makes the first
// large read start small.
void TCustomADODataSet::Load(ResultSet&& result) {
    fields_.clear();
    baseColumns_.clear();
    for (const Column& column : result.columns) {
        fields_.emplace_back(*this, int(fields_.size()), column.name, column.type);
        baseColumns_ << column.baseColumn;
    }
    emptyRow_ = QVariantList(qsizetype(fields_.size()));
    rows_ = std::move(result.rows);
    keys_ = std::move(result.keys);
    keyColumns_ = std::move(result.keyColumns);
    baseTable_ = result.baseTable;
    keyCondition_ = result.keyCondition;
    leftOut_.assign(fields_.size(), -1);
    for (size_t i = 0; i < result.leftOut.size(); ++i)
        leftOut_[size_t(result.leftOut[i])] = int(i);
    largeValues_ = std::move(result.largeValues);
    largeCache_.clear();
    nextRead_ = -1;
    rowBytes_ = 0;
    state_ = DataSetState::Browse;
    emit DataChanged();
    First();
}

void TCustomADODataSet::Close() {
    if (!Active())
        return;
    state_ = DataSetState::Inactive;
    fields_.clear();
    rows_.clear();
    keys_.clear();
    baseColumns_.clear();
    baseTable_.clear();
    leftOut_.clear();
    largeValues_.reset();
    largeCache_.clear();
    row_ = 0;
    emit DataChanged();
}

void TCustomADODataSet::CheckActive() const {
    if (!Active())
        throw Exception(EmptyOrClosedMessage(QStringLiteral("已关闭")));
}

// Moving away from an edited or inserted row posts it; if Post throws, the cursor does not move.
void TCustomADODataSet::CheckBrowse() {
    CheckActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        Post();
}

// An active data set always has its connection: closing or destroying the connection closes it.
void TCustomADODataSet::CheckEditable() {
    // Checked in this order: the provider's own refusal, then a result not tied to one table, then
    // a PACK since Open.
    Provider& provider = connection_->provider();
    if (!provider.WriteRefusal().isEmpty())
        throw Exception(provider.WriteRefusal());
    if (baseTable_.isEmpty())
        throw Exception(QStringLiteral("这个数据集的记录不能修改：它们不是来自同一个表。"));
    if (provider.KeyGeneration() != keyGeneration_)
        throw Exception(PackedMessage(QStringLiteral("修改")));
}

// Clamps the target: with 3 rows, row 5 goes to 2, and with none both bof_ and eof_ are set and -1
// is signalled. Listeners hear only of a real move, or of any move once scrolled_ has been
// cleared, as First, Cancel and Delete do.
void TCustomADODataSet::MoveTo(int row, bool bof, bool eof) {
    const int count = int(rows_.size());
    const int target = count == 0 ? 0 : std::clamp(row, 0, count - 1);
    const bool moved = target != row_ || !scrolled_;
    row_ = target;
    bof_ = bof || count == 0;
    eof_ = eof || count == 0;
    scrolled_ = true;
    if (!moved)
        return;
    emit CursorMoved(count == 0 ? -1 : row_);
    if (afterScroll_)
        afterScroll_(*this);
}

void TCustomADODataSet::First() {
    CheckBrowse();
    scrolled_ = false;
    MoveTo(0, true, false);
}

void TCustomADODataSet::Next() {
    CheckBrowse();
    // At the last row the cursor stays put and only eof_ is set.
    if (row_ + 1 < int(rows_.size())) {
        MoveTo(row_ + 1, false, false);
        return;
    }
    eof_ = true;
    bof_ = rows_.empty();
}

void TCustomADODataSet::Prior() {
    CheckBrowse();
    if (row_ > 0) {
        MoveTo(row_ - 1, false, false);
        return;
    }
    bof_ = true;
    eof_ = rows_.empty();
}

void TCustomADODataSet::Last() {
    CheckBrowse();
    // On an empty data set -1 clamps to row 0, with both ends set by MoveTo.
    MoveTo(int(rows_.size()) - 1, false, true);
}

bool TCustomADODataSet::Eof() const {
    return !Active() || eof_;
}

bool TCustomADODataSet::Bof() const {
    return !Active() || bof_;
}

int TCustomADODataSet::RecordCount() const {
    return Active() ? int(rows_.size()) : 0;
}

int TCustomADODataSet::RecNo() const {
    return RecordCount() == 0 ? 0 : row_ + 1;
}

void TCustomADODataSet::SetRecNo(int recNo) {
    CheckBrowse();
    // Out-of-range numbers clamp to the first or last record instead of failing.
    MoveTo(recNo - 1, false, false);
}

TField& TCustomADODataSet::Fields(int index) {
    CheckActive();
    if (index < 0 || index >= FieldCount())
        throw Exception(QStringLiteral("没有序号为 %1 的字段。").arg(index));
    return fields_[size_t(index)];
}

TField* TCustomADODataSet::FindField(const QString& name) {
    // Comparing ignoring case costs far more than comparing as they stand, and names equal but
    // for case are as long: most fields are told apart at no cost.
    for (TField& field : fields_)
        if (field.FieldName().size() == name.size() &&
            (field.FieldName() == name || field.FieldName().compare(name, Qt::CaseInsensitive) == 0))
            return &field;
    return nullptr;
}

TField& TCustomADODataSet::FieldByName(const QString& name) {
    CheckActive();
    TField* field = FindField(name);
    if (field == nullptr)
        throw Exception(QStringLiteral("找不到字段“%1”。").arg(name));
    return *field;
}

QStringList TCustomADODataSet::FieldNames() const {
    QStringList names;
    for (const TField& field : fields_)
        names << field.FieldName();
    return names;
}

// Field names are split on ";" and trimmed; one field takes values as a single value, several take
// its list, one value per field. A null matches only a null; other values are compared by their
// ValueText. The first matching row from the top becomes current; with no match the cursor stays.
bool TCustomADODataSet::Locate(const QString& fieldNames, const QVariant& values, int options) {
    CheckBrowse();
    std::vector<int> columns;
    for (const QString& name : fieldNames.split(u';', Qt::SkipEmptyParts))
        columns.push_back(FieldByName(name.trimmed()).Index());
    const QVariantList wanted = columns.size() == 1 ? QVariantList{values} : values.toList();
    if (wanted.size() != qsizetype(columns.size()))
        throw Exception(QStringLiteral("查找时每个字段都要给出一个值。"));
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto matches = [&](const QVariant& cell, const QVariant& value) {
        if (value.isNull() || cell.isNull())
            return value.isNull() && cell.isNull();
        const QString text = ValueText(cell);
        const QString key = ValueText(value);
        return (options & loPartialKey) ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
    };
    for (size_t row = 0; row < rows_.size(); ++row) {
        bool all = true;
        for (size_t i = 0; i < columns.size() && all; ++i)
            all = matches(rows_[row][columns[i]], wanted[qsizetype(i)]);
        if (all) {
            MoveTo(int(row), false, false);
            return true;
        }
    }
    return false;
}

void TCustomADODataSet::Edit() {
    CheckActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    // Editing an empty data set starts a new record instead.
    if (rows_.empty()) {
        Append();
        return;
    }
    CheckEditable();
    // The buffer holds the row as shown, so left-out cells stay markers until read through
    // CellValue.
    buffer_ = rows_[size_t(row_)];
    modified_.assign(fields_.size(), false);
    state_ = DataSetState::Edit;
}

void TCustomADODataSet::Append() {
    CheckBrowse();
    CheckEditable();
    // The record shares the one row of empty values until it is posted; the buffer has its own,
    // which a value set would otherwise copy.
    rows_.push_back(emptyRow_);
    // The new row has no key until Post stores the one Insert returns.
    keys_.push_back({});
    buffer_ = QVariantList(qsizetype(fields_.size()));
    modified_.assign(fields_.size(), false);
    state_ = DataSetState::Insert;
    emit DataChanged();
    MoveTo(int(rows_.size()) - 1, false, false);
}

// A column is written if it was set and the row is new, its old value was left out and so cannot
// be compared, or the value differs. An update with nothing to write still leaves Edit state.
void TCustomADODataSet::Post() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    Provider& provider = connection_->provider();
    // Only values that really changed are written: some servers report an update that
    // changes nothing as affecting no row.
    QStringList& columns = postColumns_;
    QVariantList& values = postValues_;
    columns.clear();
    values.clear();
    for (size_t i = 0; i < fields_.size(); ++i)
        if (modified_[i] && (state_ == DataSetState::Insert || IsLeftOut(rows_[size_t(row_)][qsizetype(i)]) ||
                             buffer_[qsizetype(i)] != rows_[size_t(row_)][qsizetype(i)])) {
            columns << baseColumns_[qsizetype(i)];
            values << buffer_[qsizetype(i)];
        }
    if (state_ == DataSetState::Insert) {
        keys_[size_t(row_)] = provider.Insert(baseTable_, columns, values);
    } else if (!columns.isEmpty()) {
        // Zero rows affected means the key no longer finds the row; the data set stays in Edit so
        // the change is not lost.
        if (provider.Update(baseTable_, columns, values, keyCondition_, keys_[size_t(row_)]) == 0)
            throw Exception(RecordNotFoundMessage(QStringLiteral("更新")));
        // A key column edited in the buffer becomes the row's new key, so later updates and
        // deletes find the row by its new values.
        for (size_t k = 0; k < keyColumns_.size(); ++k)
            if (keyColumns_[k] >= 0)
                keys_[size_t(row_)][qsizetype(k)] = buffer_[keyColumns_[k]];
    }
    values.clear(); // a large value is no longer kept once left out of the row again
    // The stored row first takes the buffer, then LeaveOutAgain swaps its large cells back for
    // markers.
    rows_[size_t(row_)] = buffer_;
    LeaveOutAgain(row_);
    state_ = DataSetState::Browse;
    emit DataChanged();
    emit CursorMoved(row_);
}

// Dropping the cached entry makes the next read fetch the values just written.
void TCustomADODataSet::LeaveOutAgain(int record) {
    std::erase_if(largeCache_, [&](const auto& entry) { return entry.first == record; });
    // A row whose key the source did not give (a number it made itself) keeps what it holds.
    const QVariantList& key = keys_[size_t(record)];
    // Insert gives a null for a key column not written, so such a row cannot be read again by key
    // and keeps its values in memory.
    if (!largeValues_ || key.isEmpty() ||
        std::any_of(key.begin(), key.end(), [](const QVariant& v) { return v.isNull(); }))
        return;
    for (size_t i = 0; i < leftOut_.size(); ++i)
        if (leftOut_[i] >= 0)
            rows_[size_t(record)][qsizetype(i)] = LeftOutValue();
}

// An appended row is removed with its key; the cache is cleared because its entries are keyed by
// row index, which may have shifted. MoveTo then clamps, so a record appended as row 5 of 6 leaves
// the cursor on row 4.
void TCustomADODataSet::Cancel() {
    if (state_ == DataSetState::Insert) {
        rows_.erase(rows_.begin() + row_);
        keys_.erase(keys_.begin() + row_);
        largeCache_.clear();
        state_ = DataSetState::Browse;
        emit DataChanged();
        scrolled_ = false;
        MoveTo(row_, false, rows_.empty());
        return;
    }
    if (state_ == DataSetState::Edit)
        state_ = DataSetState::Browse;
}

// A pending insert is only cancelled; a pending edit is discarded, not posted, before the current
// row is deleted by its key.
void TCustomADODataSet::Delete() {
    CheckActive();
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (rows_.empty())
        throw Exception(EmptyOrClosedMessage(QStringLiteral("是空的")));
    CheckEditable();
    Provider& provider = connection_->provider();
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(provider.Quote(baseTable_), keyCondition_);
    if (provider.Execute(sql, keys_[size_t(row_)]) == 0)
        throw Exception(RecordNotFoundMessage(QStringLiteral("删除")));
    rows_.erase(rows_.begin() + row_);
    keys_.erase(keys_.begin() + row_);
    // Indexes after the deleted row shift down, so cached entries could no longer be trusted.
    largeCache_.clear();
    emit DataChanged();
    scrolled_ = false;
    MoveTo(row_, false, rows_.empty());
}

// The row being edited is read from the buffer, so its unposted values show; indexes out of range
// give a null value.
QVariant TCustomADODataSet::CellValue(int record, int field) const {
    const bool editing = record == row_ && (state_ == DataSetState::Edit || state_ == DataSetState::Insert);
    if (record < 0 || size_t(record) >= rows_.size() || field < 0 || field >= FieldCount())
        return QVariant();
    const QVariant& value = editing ? buffer_[field] : rows_[size_t(record)][field];
    return IsLeftOut(value) ? LargeValue(record, field) : value;
}

// A scan reads on: record 10 with nextRead_ at -1 reads up to 4 rows, 10 to 13; asking for 14 next
// doubles that to 8, up to kLongestRead. With an average of 1 MiB a row the 4 MiB limit caps a
// read at 4 rows, and never below 1.
QVariant TCustomADODataSet::LargeValue(int record, int field) const {
    if (connection_->provider().KeyGeneration() != keyGeneration_)
        throw Exception(PackedMessage(QStringLiteral("读取记录")));
    const auto cached = [&](int row) {
        return std::find_if(largeCache_.begin(), largeCache_.end(),
                            [&](const auto& entry) { return entry.first == row; });
    };
    if (const auto hit = cached(record); hit != largeCache_.end())
        return hit->second[leftOut_[size_t(field)]];
    // The row asked for and the next ones whose values are left out and not read yet. A scan
    // reads on where the last read ended: it reads more rows at a time, within kReadBytes;
    // any other read starts small again.
    readAhead_ = record == nextRead_ ? std::min(readAhead_ * 2, kLongestRead) : kShortestRead;
    if (rowBytes_ > 0)
        readAhead_ = std::clamp(int(kReadBytes / rowBytes_), 1, readAhead_);
    std::vector<int> rows{record};
    // Only later rows whose cell in this field is still a marker and not cached go with the read.
    for (int row = record + 1; row < int(rows_.size()) && int(rows.size()) < readAhead_; ++row)
        if (IsLeftOut(rows_[size_t(row)][field]) && cached(row) == largeCache_.end())
            rows.push_back(row);
    std::vector<QVariantList> keys;
    for (int row : rows)
        keys.push_back(keys_[size_t(row)]);
    const std::vector<QVariantList> read = largeValues_->Read(keys);
    qint64 bytes = 0;
    int counted = 0;
    // Walking backwards and pushing each to the front leaves the rows just read at the front in
    // row order; text counts two bytes a character.
    for (size_t i = read.size(); i-- > 0;)
        if (!read[i].isEmpty()) {
            largeCache_.emplace_front(rows[i], read[i]);
            for (const QVariant& value : read[i])
                bytes += value.typeId() == QMetaType::QString ? value.toString().size() * 2
                                                              : value.toByteArray().size();
            ++counted;
        }
    rowBytes_ = std::max<qint64>(1, bytes / counted);
    nextRead_ = rows.back() + 1;
    while (largeCache_.size() > rows.size() + kRowsLookedBack)
        largeCache_.pop_back();
    // The first key read is the record asked for.
    return read.front()[leftOut_[size_t(field)]];
}

QVariant TCustomADODataSet::CurrentValue(int field) const {
    return CellValue(row_, field);
}

void TCustomADODataSet::SetCurrentValue(int field, const QVariant& value) {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw Exception(QStringLiteral("数据集不在编辑或插入状态。"));
    // A field that matched no column of the base table cannot be set.
    if (baseColumns_.value(field).isEmpty())
        throw Exception(QStringLiteral("字段“%1”不能修改。").arg(fields_[size_t(field)].FieldName()));
    buffer_[field] = value;
    modified_[size_t(field)] = true;
}

// Runs the SQL text with the parameter values through the connection, returning what its Execute
// returns.
int TADOQuery::ExecSQL() {
    if (!Connection())
        throw Exception(NoConnectionMessage());
    return Connection()->Execute(sql_.Text(), parameters_.Values());
}

void TADOTable::SetTableName(const QString& name) {
    // Closing makes the next Open select from the new table.
    Close();
    tableName_ = name;
}

QString TADOTable::SelectStatement() {
    // The whole table is asked for, the form the provider can answer with its small columns only,
    // reading large ones later by key.
    return QStringLiteral("SELECT * FROM ") + Connection()->QuotedTableName(tableName_);
}

} // namespace zz::ado
