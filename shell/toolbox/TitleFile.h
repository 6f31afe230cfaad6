#pragma once

#include "shell/toolbox/TitleRecord.h"

#include <QByteArray>
#include <QString>

// The enciphered title file "printsys.conf" beside the launcher and the key setting that
// deciphers it. The key is a setting, not a built-in value, and the delivered title file is
// made from it at build time, so the two always match.
namespace toolbox {

inline constexpr int kTitleFileSize = 400;
// Twelve bytes select the cipher's two-key triple mode.
inline constexpr int kTitleKeyLength = 12;

inline const QString kTitleFileName = QStringLiteral("printsys.conf");
// Beside the program: section [printsys.conf], entry key.
inline const QString kKeySettingFileName = QStringLiteral("toolbox.ini");

// The key from the settings file at path. Raises zz::Exception when it is not 12 bytes long
// (a missing file or entry counts as an empty key).
QByteArray ReadKeySetting(const QString& path);

// Deciphers the title file at path. Raises zz::Exception when the file cannot be read or is
// not exactly 400 bytes long. The file is only ever read.
TitleRecord ReadTitleFile(const QString& path, const QByteArray& key);

// The title file's bytes for record, enciphered with key (the build tool's side).
QByteArray EncipherTitle(const TitleRecord& record, const QByteArray& key);

// The key setting and the title file, both in programFolder (ending in "/").
TitleRecord LoadTitle(const QString& programFolder);

} // namespace toolbox
