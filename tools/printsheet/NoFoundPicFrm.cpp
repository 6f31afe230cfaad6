/*
 * Holds the not-found database connection and the query over table morvesta. The main window
 * repoints and empties this connection before each database run. QuickRep1 moves the query from
 * its first row to its end, collecting the notfound column.
 */
#include "tools/printsheet/NoFoundPicFrm.h"

TNoFoundPicFrm* NoFoundPicFrm = nullptr;

TNoFoundPicFrm::TNoFoundPicFrm() {
    setWindowTitle(QStringLiteral("未找到相片信息"));
    ADOConnection1 = new zz::ado::TADOConnection(this);
    ADOQuery1 = new zz::ado::TADOQuery(this);
    ADOQuery1->SetConnection(ADOConnection1);
    ADOQuery1->SQL().Add(QStringLiteral("select * from morvesta"));
    NoFoundPicFrm = this;
}

zz::report::BandReport TNoFoundPicFrm::QuickRep1() const {
    zz::report::BandReport report;
    report.description = QStringLiteral("详细信息");
    report.title = QStringLiteral("未找到相片信息");
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next())
        report.rows << ADOQuery1->FieldByName(QStringLiteral("notfound")).AsString();
    return report;
}
