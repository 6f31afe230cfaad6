#pragma once

#include "platform/ado/DataSource.h"

#include <QAbstractTableModel>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

class QTableView;

namespace zz::ado {

// Shows the data set of a data source in a QTableView, as a data-aware grid does: one
// column per field (or the columns chosen with SetColumns), one row per record, the grid's
// current row always the data set's current record in both directions. Blob fields show
// "(BLOB)", memo fields "(MEMO)".
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetModel(TDataSource& source, QObject* parent = nullptr);

    // Shows the model in view and keeps view's current row and the cursor together.
    void Attach(QTableView& view);

    // Shows only these fields, in this order; an empty list returns to one column per field.
    void SetColumns(const QStringList& fieldNames);
    const QStringList& Columns() const { return columns_; }

    // How cell and title texts are aligned (left and vertically centred unless set).
    void SetAlignment(Qt::Alignment alignment);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void Rebind();
    void Reset();
    int FieldIndex(int column) const;
    void ShowCursor(int row);

    TDataSource& source_;
    QPointer<TCustomADODataSet> bound_;
    QPointer<QTableView> view_;
    QStringList columns_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    QList<QMetaObject::Connection> connections_;
    bool syncing_ = false;
};

} // namespace zz::ado
