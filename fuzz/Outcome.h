#pragma once

#include "platform/text/Exception.h"

#include <QHash>
#include <QImage>

#include <bit>
#include <cstddef>
#include <cstdint>

// Qt's picture readers come from the system, built without coverage: to the fuzzer every
// picture they decode or refuse would look the same. A target tells the outcomes it can see
// apart (pixel format, rough size, the reason of a refusal) through libFuzzer's extra counters,
// so an input that makes a reader do something new is kept.
namespace fuzz {

__attribute__((section("__libfuzzer_extra_counters"))) inline std::uint8_t gOutcomes[4096];

inline void TellOutcome(std::size_t outcome) {
    ++gOutcomes[outcome % sizeof gOutcomes];
}

inline void TellPicture(const QImage& picture) {
    TellOutcome(qHashMulti(0, int(picture.format()), picture.colorCount() > 0,
                           std::bit_width(unsigned(picture.width())),
                           std::bit_width(unsigned(picture.height()))));
}

inline void TellRefusal(const zz::Exception& refusal) {
    TellOutcome(qHash(refusal.message()));
}

} // namespace fuzz
