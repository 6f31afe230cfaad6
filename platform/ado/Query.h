#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace zz::ado {

class LargeValueReader;
struct ResultSet;

// Lines of statement text, as a query's SQL property holds them.
// A change calls the owner's handler (a query closes when its statement changes).
class TStrings {
public:
    explicit TStrings(std::function<void()> changed = {}) : changed_(std::move(changed)) {}

    void Clear() {
        Change([&] { lines_.clear(); });
    }
    void Add(const QString& line) {
        Change([&] { lines_ << line; });
    }
    int Count() const { return int(lines_.size()); }
    // The lines joined by line breaks.
    QString Text() const { return lines_.join(u'\n'); }
    void SetText(const QString& text) {
        Change([&] { lines_ = QStringList{text}; });
    }

private:
    template <typename Edit> void Change(Edit edit) {
        if (changed_)
            changed_();
        edit();
    }

    QStringList lines_;
    std::function<void()> changed_;
};

// The values bound to a statement's "?" parameters, in order. A null QVariant binds NULL,
// a QByteArray a blob, an integer, a double or a QString their own kind.
class TParameters {
public:
    int Count() const { return int(values_.size()); }
    void Clear() { values_.clear(); }
    void Add(const QVariant& value) { values_ << value; }
    // Sets parameter index (0-based), adding empty ones before it as needed.
    void SetValue(int index, const QVariant& value);
    const QVariantList& Values() const { return values_; }

private:
    QVariantList values_;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum LocateOption { loCaseInsensitive = 1, loPartialKey = 2 };

// What TADOQuery and TADOTable share: an open result held in memory with a cursor on one
// record, fields by name, and editing of the one base table the rows come from.
//
// What the cursor, RecordCount, Locate and a grid need is held in memory; the large values
// (blobs, memos) of rows that can be found again by key are read from the source when a field
// asks for one, with a cache of the last few rows, so memory does not grow with the photos.
// Callers see no difference but the time of a read.
//
// Records are numbered from 1 (RecNo). As on the desktop platform, Eof becomes true when
// Next runs on the last record (or after Last) while the last record stays current, and on
// an empty result; Bof likewise at the first record. Moving the cursor posts a pending edit.
// Post and Delete write through to the base table at once; a data set whose rows do not
// come from one table of the source (a join, only expressions) cannot be edited, expression
// columns of an editable one cannot be set, and a read-only source refuses with its own
// message.
class TCustomADODataSet : public QObject {
    Q_OBJECT

public:
    explicit TCustomADODataSet(QObject* parent = nullptr);
    ~TCustomADODataSet() override;

    TADOConnection* Connection() const { return connection_; }
    // Closes the data set first when it is open.
    void SetConnection(TADOConnection* connection);

    void Open();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    DataSetState State() const { return state_; }

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    // The current record, 1-based; 0 when there is none.
    int RecNo() const;
    // Moves to record recNo (1-based, clamped to the records there are).
    void SetRecNo(int recNo);
    bool IsEmpty() const { return RecordCount() == 0; }

    int FieldCount() const { return int(fields_.size()); }
    TField& Fields(int index);
    // The field named name, case ignored. Raises zz::Exception when there is none.
    TField& FieldByName(const QString& name);
    TField* FindField(const QString& name);
    QStringList FieldNames() const;

    // Moves to the first record whose fields (names separated by ";") equal values (one
    // value, or a QVariantList of one per field), compared as text. Returns false and stays
    // put when no record matches.
    bool Locate(const QString& fieldNames, const QVariant& values, int options = 0);

    // Starts editing the current record (on an empty data set: appends one).
    void Edit();
    // Adds an empty record at the end and makes it current, in insert mode.
    void Append();
    // Writes the edited or appended record to the base table.
    void Post();
    // Drops the changes of Edit or the record of Append.
    void Cancel();
    // Deletes the current record from the base table.
    void Delete();

    // Called after the cursor moved (open, first, next, locate, a grid's click...).
    void SetAfterScroll(std::function<void(TCustomADODataSet&)> handler) {
        afterScroll_ = std::move(handler);
    }

    // For TField and the grid model.
    QVariant CellValue(int record, int field) const;
    QVariant CurrentValue(int field) const;
    void SetCurrentValue(int field, const QVariant& value);

signals:
    // The records or the fields changed as a whole (open, close, post, delete...).
    void DataChanged();
    // The cursor moved to another record (0-based row; -1 when none).
    void CursorMoved(int row);

protected:
    // The statement and the values that give this data set's rows.
    virtual QString SelectStatement() = 0;
    virtual QVariantList SelectParameters() const { return {}; }

private:
    void CheckActive() const;
    // Posts a pending edit first, as moving the cursor does.
    void CheckBrowse();
    void CheckEditable();
    // Makes row current (clamped), sets the Bof and Eof flags, and reports a move.
    void MoveTo(int row, bool bof, bool eof);
    void Load(ResultSet&& result);
    // The value left out of record's row for field, read by the row's key.
    QVariant LargeValue(int record, int field) const;
    // The left-out values of record's row are in the source again, as its key finds them.
    void LeaveOutAgain(int record);

    QPointer<TADOConnection> connection_;
    DataSetState state_ = DataSetState::Inactive;
    std::deque<TField> fields_;
    std::vector<QVariantList> rows_;
    std::vector<QVariantList> keys_;
    std::vector<int> keyColumns_;
    QString baseTable_;
    QString keyCondition_;
    int keyGeneration_ = 0;
    QStringList baseColumns_;
    std::vector<int> leftOut_; // per field: its place among the reader's values, -1 when held
    std::unique_ptr<LargeValueReader> largeValues_;
    // The left-out values of the last rows read (row, values), most recent first.
    mutable std::deque<std::pair<int, QVariantList>> largeCache_;
    mutable int readAhead_ = 0;   // rows the last read of large values asked for
    mutable int nextRead_ = -1;   // the row after them
    mutable qint64 rowBytes_ = 0; // their bytes a row
    QVariantList emptyRow_;       // a NULL for each field
    QVariantList buffer_;
    std::vector<bool> modified_;
    // The columns and values a post writes, kept between posts so that a run of them allocates
    // none.
    QStringList postColumns_;
    QVariantList postValues_;
    int row_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    bool scrolled_ = false; // the after-scroll handler has seen row_
    std::function<void(TCustomADODataSet&)> afterScroll_;
};

// A statement with "?" parameters; Open for one that returns rows, ExecSQL for one that
// does not. Changing the statement closes the query.
class TADOQuery : public TCustomADODataSet {
    Q_OBJECT

public:
    explicit TADOQuery(QObject* parent = nullptr) : TCustomADODataSet(parent), sql_([this] { Close(); }) {}

    TStrings& SQL() { return sql_; }
    TParameters& Parameters() { return parameters_; }
    // Runs the statement; returns the number of rows it changed.
    int ExecSQL();

protected:
    QString SelectStatement() override { return sql_.Text(); }
    QVariantList SelectParameters() const override { return parameters_.Values(); }

private:
    TStrings sql_;
    TParameters parameters_;
};

// All rows of one table. The table name is checked against the connection's own list of
// tables before it reaches a statement.
class TADOTable : public TCustomADODataSet {
    Q_OBJECT

public:
    explicit TADOTable(QObject* parent = nullptr) : TCustomADODataSet(parent) {}

    const QString& TableName() const { return tableName_; }
    // Closes the table first when it is open.
    void SetTableName(const QString& name);

protected:
    QString SelectStatement() override;

private:
    QString tableName_;
};

} // namespace zz::ado
