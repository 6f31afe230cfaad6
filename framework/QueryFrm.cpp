/*
 * Builds the combined-condition query dialog and turns its two rows into a parameterised WHERE
 * clause on the data module's working query ADOQuery1. On show, FormShow lists QueryTable's fields
 * in both field combos. On confirm, BuildCondition checks each row's field and operator and binds
 * its value, suiButton1Click joins the rows with and or or, and OpenWorkingQuery reruns "select *
 * from" the table. A result without rows keeps the dialog open, and a bad condition puts
 * LastCondition back.
 */
#include "framework/QueryFrm.h"

#include "framework/DataModule.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Prompter.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

using framework::DM;
using zz::text::Trim;

TqueryFrm* queryFrm = nullptr;

namespace {

// These are the only operators accepted; BuildCondition upper-cases the input before comparing, so
// "like" passes.
const QStringList operators = {"=", "LIKE", ">", "<", ">=", "<="};

QComboBox* OperatorList(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(operators);
    box->setCurrentText("=");
    return box;
}

QComboBox* FieldList(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    return box;
}

} // namespace

TqueryFrm::TqueryFrm() {
    setWindowTitle(QStringLiteral("组合条件查询窗口"));
    cbSelectContent1 = FieldList(this);
    cbSelectContent2 = FieldList(this);
    cbSelectCondition1 = OperatorList(this);
    cbSelectCondition2 = OperatorList(this);
    cbCompareContent1 = new QLineEdit(this);
    cbCompareContent2 = new QLineEdit(this);
    rbAnd = new QRadioButton(QStringLiteral("而且"), this);
    rbOr = new QRadioButton(QStringLiteral("或者"), this);
    auto* join = new QButtonGroup(this);
    join->addButton(rbAnd);
    join->addButton(rbOr);
    suiButton1 = new QPushButton(QStringLiteral("确定"), this);
    suiButton2 = new QPushButton(QStringLiteral("取消"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("查询字段"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("操作符"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("查询值"), this), 0, 2);
    grid->addWidget(cbSelectContent1, 1, 0);
    grid->addWidget(cbSelectCondition1, 1, 1);
    grid->addWidget(cbCompareContent1, 1, 2);
    auto* joinRow = new QHBoxLayout;
    joinRow->addWidget(rbAnd);
    joinRow->addWidget(rbOr);
    joinRow->addStretch();
    grid->addLayout(joinRow, 2, 0, 1, 3);
    grid->addWidget(cbSelectContent2, 3, 0);
    grid->addWidget(cbSelectCondition2, 3, 1);
    grid->addWidget(cbCompareContent2, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    grid->addLayout(buttons, 4, 0, 1, 3);
    setLayout(grid);
    setFixedSize(sizeHint().expandedTo(QSize(460, 200)));

    zz::ui::OnClick(suiButton1, this, [this] { suiButton1Click(); });
    zz::ui::OnClick(suiButton2, this, [this] { suiButton2Click(); });
}

void TqueryFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    zz::ui::Guard([this] { FormShow(); });
}

void TqueryFrm::FormShow() {
    // Both field lists are emptied on every showing, so no fields of an earlier table remain; with
    // QueryTable empty they stay empty.
    for (QComboBox* list : {cbSelectContent1, cbSelectContent2}) {
        list->clear();
        list->setEditText(QString());
    }
    if (QueryTable.isEmpty())
        return;
    DM->ADOTable1->SetTableName(QueryTable);
    DM->ADOTable1->Open();
    const QStringList fields = DM->ADOTable1->FieldNames();
    DM->ADOTable1->Close();
    cbSelectContent1->addItems(fields);
    cbSelectContent2->addItems(fields);
    // Adding items to an empty combo selects the first one, so the text is cleared again to leave
    // the field choice blank.
    cbSelectContent1->setEditText(QString());
    cbSelectContent2->setEditText(QString());
}

void TqueryFrm::OpenWorkingQuery(const Filter& filter) {
    zz::ado::TADOQuery& query = *DM->ADOQuery1;
    query.Close();
    const QString table = query.Connection()->QuotedTableName(QueryTable);
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("select * from ") + table);
    if (!filter.IsEmpty())
        query.SQL().Add(QStringLiteral("where ") + filter.text);
    query.Parameters().Clear();
    // Values are added in the order of the "?" marks in filter.text, which is how they are
    // matched.
    for (const QVariant& value : filter.values)
        query.Parameters().Add(value);
    query.Open();
}

TqueryFrm::Filter TqueryFrm::BuildCondition(const QString& fieldText, const QString& opText,
                                            const QString& valueText) const {
    // The name written into the statement is the field's own FieldName, not the typed text.
    zz::ado::TField& field = DM->ADOQuery1->FieldByName(Trim(fieldText));
    const QString op = Trim(opText).toUpper();
    if (!operators.contains(op))
        throw zz::Exception(QStringLiteral("无法识别的运算符。"));
    const QString value = Trim(valueText);
    Filter filter;
    filter.text =
        DM->ADOQuery1->Connection()->QuoteIdentifier(field.FieldName()) + u' ' + op + QStringLiteral(" ?");
    // LIKE wraps the value in "%", so "Li" becomes "%Li%". Integer fields bind the value as a
    // 64-bit integer through StrToInt64, and all other fields bind the trimmed text.
    if (op == QLatin1String("LIKE"))
        filter.values << QStringLiteral("%") + value + QStringLiteral("%");
    else if (zz::ado::IsIntegerType(field.DataType()))
        filter.values << QVariant(zz::text::StrToInt64(value));
    else
        filter.values << value;
    return filter;
}

void TqueryFrm::suiButton1Click() {
    const auto complete = [](QComboBox* field, QComboBox* op, QLineEdit* value) {
        return !Trim(field->currentText()).isEmpty() && !Trim(op->currentText()).isEmpty() &&
               !Trim(value->text()).isEmpty();
    };
    // An incomplete first row opens the whole table unfiltered and closes the dialog, and the
    // second row is ignored.
    if (!complete(cbSelectContent1, cbSelectCondition1, cbCompareContent1)) {
        OpenWorkingQuery({});
        accept();
        return;
    }
    try {
        // Condition is reset first, so a throw from the first BuildCondition leaves it empty.
        Condition = {};
        Filter first = BuildCondition(cbSelectContent1->currentText(), cbSelectCondition1->currentText(),
                                      cbCompareContent1->text());
        // The second row counts only when a join button is checked and all three of its fields are
        // filled; otherwise it is dropped silently.
        const bool second = (rbAnd->isChecked() || rbOr->isChecked()) &&
                            complete(cbSelectContent2, cbSelectCondition2, cbCompareContent2);
        Condition = first;
        if (second) {
            const Filter other = BuildCondition(cbSelectContent2->currentText(),
                                                cbSelectCondition2->currentText(), cbCompareContent2->text());
            // The result looks like "(a = ?) and (b LIKE ?)", with the first row's values followed
            // by the second's, in mark order.
            Condition.text =
                QStringLiteral("(%1) %2 (%3)")
                    .arg(first.text, rbAnd->isChecked() ? QStringLiteral("and") : QStringLiteral("or"),
                         other.text);
            Condition.values += other.values;
        }
        OpenWorkingQuery(Condition);
        // On an empty result the warning shows and the dialog stays open for another try, with the
        // query left on that empty result.
        if (DM->ADOQuery1->IsEmpty()) {
            zz::ui::SkinnedDialog(QStringLiteral("suiDialog"), QStringLiteral("无符合条件的记录!"),
                                  {QStringLiteral("OK")}, zz::ui::Icon::Warning);
            return;
        }
        LastCondition = Condition;
        accept();
    } catch (const zz::Exception&) {
        // The working query goes back to LastCondition, or to the unfiltered table if no query has
        // returned rows yet.
        OpenWorkingQuery(LastCondition);
        zz::ui::SkinnedDialog(QStringLiteral("suiDialog"), QStringLiteral("查询条件输入有误!"),
                              {QStringLiteral("OK")}, zz::ui::Icon::Warning);
    }
}

void TqueryFrm::suiButton2Click() {
    reject();
}
