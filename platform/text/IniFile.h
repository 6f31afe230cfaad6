#pragma once

#include <QString>

namespace zz::text {

// GetPrivateProfileString's rules: section and key compared case-insensitively, the value
// trimmed and stripped of one pair of surrounding quotes, the default returned only when the
// file, the section or the key is missing (an empty value stays empty). The file is one of the
// suite's own text files (TextFile.h): GB18030, and one that is no regular file within the
// limit counts as missing.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& path);

} // namespace zz::text
