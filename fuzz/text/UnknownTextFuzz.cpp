// Feeds arbitrary bytes to the reader of text whose encoding nobody recorded: whatever the
// bytes, the text is one of their two readings (the suite's GB18030 reading, or UTF-8), the
// UTF-8 one whenever the bytes are not GB18030 and the GB18030 one whenever they are not UTF-8.
#include "platform/text/Text.h"
#include "platform/text/UnknownText.h"

#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    gb18030.decode(bytes);
    const QString asGb18030 = zz::text::DecodeGb18030(bytes);
    const QString text = zz::text::DecodeUnknownText(bytes);
    if (text != asUtf8 && text != asGb18030)
        std::abort();
    if (utf8.hasError() && text != asGb18030)
        std::abort();
    if (!utf8.hasError() && gb18030.hasError() && text != asUtf8)
        std::abort();
    return 0;
}
