#pragma once

#include <QString>

namespace toolbox {

// What the about box's link may open: an http or https address as it is, or a file inside
// programFolder (ending in "/"), named relative to it or by its absolute path, as an absolute
// path. Anything else, which only a tampered title file could hold, gives "".
QString LinkTarget(const QString& link, const QString& programFolder);

} // namespace toolbox
