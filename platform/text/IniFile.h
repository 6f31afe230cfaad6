#pragma once

#include <QString>

namespace zz::text {

// GetPrivateProfileString's rules: section and key compared case-insensitively, the value
// trimmed and stripped of one pair of surrounding quotes, the default returned only when the
// file, the section or the key is missing (an empty value stays empty). The file is read as
// UTF-8 when valid, else as GB18030.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& path);

} // namespace zz::text
