/*
 * Presents the data set that a TDataSource points at as a Qt table model, and keeps a view's
 * current row and the data set's record number in step. Rebind follows the source to its current
 * data set and renews the connections held in connections_. A data change or the data set's
 * destruction resets the whole model, and a cursor move selects the matching row. Attach wires the
 * other direction, so changing rows moves the record, and syncing_ stops the selection made by
 * ShowCursor from being sent back. Rows count from 0 and record numbers from 1.
 */
#include "platform/ado/DataSetModel.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace zz::ado {

DataSetModel::DataSetModel(TDataSource& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source) {
    // This connection lasts as long as the model; only the connections to each data set are
    // renewed in Rebind.
    connect(&source_, &TDataSource::DataSetChanged, this, &DataSetModel::Rebind);
    Rebind();
}

void DataSetModel::Rebind() {
    // Dropping the old data set's connections first stops a data set that is no longer shown from
    // resetting or moving this model.
    for (const QMetaObject::Connection& connection : connections_)
        disconnect(connection);
    connections_.clear();
    bound_ = source_.DataSet();
    if (bound_) {
        connections_ << connect(bound_, &TCustomADODataSet::DataChanged, this, &DataSetModel::Reset);
        connections_ << connect(bound_, &TCustomADODataSet::CursorMoved, this, &DataSetModel::ShowCursor);
        // bound_ is a QPointer, so after destruction it reads null and the reset shows an empty
        // model.
        connections_ << connect(bound_, &QObject::destroyed, this, &DataSetModel::Reset);
    }
    Reset();
}

// Any data change rebuilds the whole view. The current record is selected again afterwards,
// because a model reset clears the selection.
void DataSetModel::Reset() {
    beginResetModel();
    endResetModel();
    if (bound_ && bound_->Active())
        ShowCursor(bound_->RecNo() - 1);
}

void DataSetModel::Attach(QTableView& view) {
    view_ = &view;
    view.setModel(this);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || !bound_ || !bound_->Active() || !current.isValid())
                    return;
                // Moves the record only when the row differs, so the data set is not asked to go
                // to the record it is already on.
                if (current.row() + 1 != bound_->RecNo())
                    bound_->SetRecNo(current.row() + 1);
            });
    // Selects the current record at once, because the Reset run from the constructor had no view
    // to select in.
    if (bound_ && bound_->Active())
        ShowCursor(bound_->RecNo() - 1);
}

void DataSetModel::ShowCursor(int row) {
    // Rows outside the model, such as -1 when RecNo is 0, leave the selection unchanged.
    if (!view_ || row < 0 || row >= rowCount())
        return;
    syncing_ = true;
    // Keeps the column the user was in, clamped to the last column; an invalid current index gives
    // -1, which is raised to 0.
    const int column = std::max(view_->currentIndex().column(), 0);
    view_->selectionModel()->setCurrentIndex(index(row, std::min(column, std::max(columnCount() - 1, 0))),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

void DataSetModel::SetColumns(const QStringList& fieldNames) {
    beginResetModel();
    columns_ = fieldNames;
    endResetModel();
}

// Maps a view column to a field index. With no chosen columns the mapping is by position;
// otherwise it is by name lookup, and -1 for a name the data set lacks gives an empty cell.
int DataSetModel::FieldIndex(int column) const {
    if (!bound_ || !bound_->Active())
        return -1;
    if (columns_.isEmpty())
        return column < bound_->FieldCount() ? column : -1;
    if (column >= columns_.size())
        return -1;
    TField* field = bound_->FindField(columns_[column]);
    return field != nullptr ? field->Index() : -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !bound_)
        return 0;
    return bound_->RecordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !bound_ || !bound_->Active())
        return 0;
    // With chosen columns, the count is the length of the list, including names that do not
    // resolve.
    return columns_.isEmpty() ? bound_->FieldCount() : int(columns_.size());
}

void DataSetModel::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::TextAlignmentRole});
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole)
        return QVariant(int(alignment_));
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    const int field = FieldIndex(index.column());
    if (field < 0)
        return QVariant();
    // Blob and memo fields show a fixed placeholder without their value being read. Other types
    // are read from the requested row, not only from the current record.
    switch (bound_->Fields(field).DataType()) {
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case FieldType::Memo:
        return QStringLiteral("(MEMO)");
    default:
        return ValueText(bound_->CellValue(index.row(), field));
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return QVariant(int(alignment_));
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    // A chosen column is titled with its given name, even when FieldIndex finds no field for it.
    if (!columns_.isEmpty())
        return columns_.value(section);
    const int field = FieldIndex(section);
    return field < 0 ? QVariant() : QVariant(bound_->Fields(field).FieldName());
}

} // namespace zz::ado
