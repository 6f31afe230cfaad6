#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace picrename {

// The texts of one naming group: the prefix column, the connector and the suffix column.
struct NameRule {
    QString prefix;
    QString connector;
    QString suffix;
};

// The columns a rule reads: the prefix column, and the suffix column when it takes part
// (a connector is chosen and the suffix is a column, not "无"). Trimmed.
QStringList Columns(const NameRule& rule);

// The name a rule builds from one record; value gives a column's value as text. The trimmed
// prefix value, then, when the suffix takes part, the connector ("无": nothing, "空格": a
// blank, any other text trimmed) and the trimmed suffix value; at the end every blank is
// removed, so "空格" joins like "无" and blanks inside values disappear, the same way the
// blanks leave the names of the photo folder before the run.
QString BuildName(const NameRule& rule, const std::function<QString(const QString& column)>& value);

} // namespace picrename
