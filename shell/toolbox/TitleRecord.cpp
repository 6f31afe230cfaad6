/*
 * Converts field bytes to text and back through GB18030; SetFieldText measures the encoded text
 * before touching the field, so a text that is too long leaves the field unchanged.
 */
#include "shell/toolbox/TitleRecord.h"

#include "platform/text/Text.h"

#include <cstring>

namespace toolbox {

QString FieldBytesToText(const QByteArray& bytes) {
    return zz::text::DecodeGb18030(bytes);
}

bool SetFieldText(char* field, std::size_t size, const QString& text) {
    const QByteArray bytes = zz::text::EncodeGb18030(text);
    if (static_cast<std::size_t>(bytes.size()) > size)
        return false;
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

} // namespace toolbox
