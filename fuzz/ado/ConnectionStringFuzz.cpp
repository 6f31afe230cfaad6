/*
 * Checks the connection string parser with each input read two ways: as data link bytes through
 * DecodeDataLink, and as UTF-8 text. Any string that parses must give the same pairs when its
 * ToString is parsed again, and must pass EncodeDataLink then DecodeDataLink unchanged. Any
 * mismatch aborts, and libFuzzer reports that as a finding.
 */
#include "platform/ado/ConnectionString.h"
#include "platform/text/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Every input either parses or raises zz::Exception; whatever parses must survive being
// written out and parsed again unchanged.
static void CheckRoundTrip(const QString& text) {
    try {
        const zz::ado::ConnectionString parsed = zz::ado::ConnectionString::Parse(text);
        if (zz::ado::ConnectionString::Parse(parsed.ToString()).Pairs() != parsed.Pairs())
            std::abort();
        if (zz::ado::DecodeDataLink(zz::ado::EncodeDataLink(parsed.ToString())) != parsed.ToString())
            std::abort();
    } catch (const zz::Exception&) {
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // A failed decode skips only the data link reading; the UTF-8 reading below still runs.
    try {
        CheckRoundTrip(zz::ado::DecodeDataLink(bytes));
    } catch (const zz::Exception&) {
    }
    CheckRoundTrip(QString::fromUtf8(bytes));
    return 0;
}
