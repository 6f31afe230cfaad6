#pragma once

#include <QString>

namespace zz::test {

// Runs a script through Firebird's own isql (embedded, as SYSDBA), for database fixtures;
// the current test fails when isql does.
void RunIsql(const QString& script);

} // namespace zz::test
