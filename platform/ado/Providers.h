#pragma once

#include "platform/ado/Provider.h"

// The providers of the whitelist, each connecting from a parsed connection string. Each
// raises zz::Exception when its data source cannot be opened.
namespace zz::ado {

// "Microsoft.Jet.OLEDB.4.0": an SQLite file (read and write), a genuine Access file (read-only)
// or, with "Extended Properties=Excel 8.0", a workbook (the cells of its records written in
// place, see WorkbookProvider.h).
std::unique_ptr<Provider> ConnectJet(const ConnectionString& connection);
// "VFPOLEDB": a folder of DBF tables.
std::unique_ptr<Provider> ConnectVfp(const ConnectionString& connection);
// "IBOLE.Provider.v4": a Firebird database file, embedded.
std::unique_ptr<Provider> ConnectFirebird(const ConnectionString& connection);
// "MSDASQL": an ODBC data source name or a registered ODBC driver.
std::unique_ptr<Provider> ConnectOdbc(const ConnectionString& connection);

} // namespace zz::ado
