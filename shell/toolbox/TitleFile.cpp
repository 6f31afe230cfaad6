/*
 * Reads the key setting and the enciphered title file, and converts between the 400 file bytes and
 * a TitleRecord with DesRun. LoadTitle reads the key first and then deciphers the title file with
 * it; EncipherTitle is the reverse path used by the build tool. Both directions copy the record's
 * raw bytes, so the struct's layout is the file's layout.
 */
#include "shell/toolbox/TitleFile.h"

#include "platform/fs/RegularFile.h"
#include "platform/text/Exception.h"
#include "platform/text/IniFile.h"
#include "shell/toolbox/TitleCipher.h"

#include <QFile>
#include <cstring>
#include <limits>

namespace toolbox {
namespace {

const auto* Bytes(const char* data) {
    return reinterpret_cast<const std::uint8_t*>(data);
}

QByteArray Cipher(const QByteArray& input, const QByteArray& key, DesMode mode) {
    // The output has the input's size, a multiple of 8 for the 400-byte record, so the padded last
    // block never extends past it; for an empty input DesRun refuses and the output stays empty.
    QByteArray output(input.size(), '\0');
    DesRun(reinterpret_cast<std::uint8_t*>(output.data()), Bytes(input.constData()), input.size(),
           Bytes(key.constData()), static_cast<int>(key.size()), mode);
    return output;
}

} // namespace

QByteArray ReadKeySetting(const QString& path) {
    const QByteArray key = zz::text::GetPrivateProfileString("printsys.conf", "key", "", path).toUtf8();
    // The size counts UTF-8 bytes, so a key with non-ASCII characters needs fewer than 12
    // characters.
    if (key.size() != kTitleKeyLength)
        throw zz::Exception(
            QStringLiteral("标题文件的密钥设置无效（应为%1个字节）：%2").arg(kTitleKeyLength).arg(path));
    return key;
}

TitleRecord ReadTitleFile(const QString& path, const QByteArray& key) {
    // Only a regular file is opened, so that a FIFO in its place cannot block the launcher; the
    // read itself stops one byte past the only size a title file has.
    QFile file;
    try {
        zz::fs::OpenRegularFile(file, path, QIODevice::ReadOnly, std::numeric_limits<qint64>::max(),
                                QStringLiteral("标题文件"));
    } catch (const zz::Exception&) {
        throw zz::Exception(QStringLiteral("无法读取标题文件：%1").arg(path));
    }
    // Asking for 401 bytes makes a longer file come back as 401 and fail the size check, just as a
    // shorter one does.
    const QByteArray enciphered = file.read(kTitleFileSize + 1);
    if (enciphered.size() != kTitleFileSize)
        throw zz::Exception(
            QStringLiteral("标题文件已损坏（应为%1个字节）：%2").arg(kTitleFileSize).arg(path));
    const QByteArray plain = Cipher(enciphered, key, Decipher);
    TitleRecord record;
    // The static_assert in TitleRecord.h keeps sizeof record at 400, the size checked above.
    std::memcpy(&record, plain.constData(), sizeof record);
    return record;
}

QByteArray EncipherTitle(const TitleRecord& record, const QByteArray& key) {
    return Cipher(QByteArray(reinterpret_cast<const char*>(&record), sizeof record), key, Encipher);
}

TitleRecord LoadTitle(const QString& programFolder) {
    const QByteArray key = ReadKeySetting(programFolder + kKeySettingFileName);
    return ReadTitleFile(programFolder + kTitleFileName, key);
}

} // namespace toolbox
