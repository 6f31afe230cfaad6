#pragma once

#include "platform/ado/Query.h"

#include <QObject>
#include <QPointer>

namespace zz::ado {

// Links a data set to the controls that show it; pointing it at another data set switches
// every bound grid over.
class TDataSource : public QObject {
    Q_OBJECT

public:
    explicit TDataSource(QObject* parent = nullptr) : QObject(parent) {}

    TCustomADODataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TCustomADODataSet* dataSet) {
        if (dataSet_ == dataSet)
            return;
        dataSet_ = dataSet;
        emit DataSetChanged();
    }

signals:
    void DataSetChanged();

private:
    QPointer<TCustomADODataSet> dataSet_;
};

} // namespace zz::ado
