#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Query.h"
#include "platform/report/BandReport.h"

#include <QWidget>

// Holds the not-found report: the connection to the not-found database, the query over its
// table morvesta, and the report that lists the column notfound. Never shown itself.
class TNoFoundPicFrm : public QWidget {
public:
    TNoFoundPicFrm();

    zz::ado::TADOConnection* ADOConnection1;
    zz::ado::TADOQuery* ADOQuery1;

    // The report of the rows ADOQuery1 holds now.
    zz::report::BandReport QuickRep1() const;
};

extern TNoFoundPicFrm* NoFoundPicFrm;
