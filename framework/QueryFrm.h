#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariantList>

// "组合条件查询窗口": narrows the data module's working query to the rows that meet one
// condition, or two joined by AND or OR. Values are always bound; only field names the query
// has and the listed operators become statement text.
class TqueryFrm : public QDialog {
public:
    TqueryFrm();

    // The table to query; the caller sets it before showing the window.
    QString QueryTable;

    struct Filter {
        QString text; // the WHERE condition with "?" marks
        QVariantList values;
        bool IsEmpty() const { return text.isEmpty(); }
    };
    Filter Condition;
    // The last condition whose query returned rows; reapplied after a failed query.
    Filter LastCondition;

    void FormShow();
    void suiButton1Click();
    void suiButton2Click();

    QComboBox* cbSelectContent1;
    QComboBox* cbSelectContent2;
    QComboBox* cbSelectCondition1;
    QComboBox* cbSelectCondition2;
    QLineEdit* cbCompareContent1;
    QLineEdit* cbCompareContent2;
    QRadioButton* rbAnd;
    QRadioButton* rbOr;
    QPushButton* suiButton1;
    QPushButton* suiButton2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OpenWorkingQuery(const Filter& filter);
    Filter BuildCondition(const QString& field, const QString& op, const QString& value) const;
};

extern TqueryFrm* queryFrm;
