/*
 * Zeroes the bytes of a TIFF file that its structure never reaches, and changes nothing when that
 * structure does not hold. Layout marks the header, each directory, every entry's values and each
 * strip or tile in a per-byte map, following the next-directory links and the SubIFD, Exif, GPS
 * and Interoperability tags through a stack. ClearUncovered runs only after a complete walk.
 */
#include "extlib/imgbridge/TiffPads.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace imgbridge {
namespace {

// Tags whose values are strip or tile offsets, with the tag of their byte counts.
struct Pieces {
    uint16_t offsets;
    uint16_t counts;
};
constexpr Pieces kStrips{273, 279};
constexpr Pieces kTiles{324, 325};
// Tags whose values are offsets of further directories: SubIFDs, Exif, GPS, Interoperability.
constexpr uint16_t kDirectoryTags[] = {330, 34665, 34853, 40965};
// A bound on the directories of one file, against loops.
constexpr size_t kMaxDirectories = 64;

// An unknown type gives 0, which fails StoredValues and with it the whole walk.
size_t TypeSize(uint16_t type) {
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5:  // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
        return 8;
    default:
        return 0;
    }
}

class Layout {
public:
    // tiff_ refers to the caller's string, which must outlive the Layout; a first byte of 'I'
    // means little-endian.
    explicit Layout(const std::string& tiff) : tiff_(tiff), little_(tiff[0] == 'I'), covered_(tiff.size()) {}

    // Marks every byte the structure reaches from the header; false when it does not hold.
    bool Walk() {
        if (!Cover(0, 8))
            return false;
        // Offset 4 holds the first directory's offset; the directory pushed last is walked next.
        std::vector<uint64_t> pending{Number(4, 4)};
        std::set<uint64_t> seen;
        while (!pending.empty()) {
            const uint64_t directory = pending.back();
            pending.pop_back();
            // Zero ends a chain of directories.
            if (directory == 0)
                continue;
            // A directory reached twice means a loop and fails the walk, as do more than 64
            // distinct ones.
            if (!seen.insert(directory).second || seen.size() > kMaxDirectories ||
                !WalkDirectory(directory, pending))
                return false;
        }
        return true;
    }

    void ClearUncovered(std::string& tiff) const {
        for (size_t at = 0; at < covered_.size(); ++at)
            if (!covered_[at])
                tiff[at] = 0;
    }

private:
    // Callers cover the range first, so reads stay inside the file. For little-endian bytes 08 00
    // 00 00 at offset 4 it takes them from the last down and returns 8.
    uint64_t Number(uint64_t at, size_t bytes) const {
        uint64_t value = 0;
        for (size_t i = 0; i < bytes; ++i) {
            const auto byte = static_cast<unsigned char>(tiff_[size_t(at) + (little_ ? bytes - 1 - i : i)]);
            value = value << 8 | byte;
        }
        return value;
    }

    bool Cover(uint64_t at, uint64_t length) {
        // Checked this way so that at + length cannot overflow.
        if (at > tiff_.size() || length > tiff_.size() - at)
            return false;
        for (uint64_t i = 0; i < length; ++i)
            covered_[size_t(at + i)] = true;
        return true;
    }

    // Where the values of an entry lie: in the entry itself or where it points.
    struct Stored {
        uint64_t at = 0;
        uint64_t count = 0;
        size_t size = 0;
    };
    std::optional<Stored> StoredValues(uint64_t entry) const {
        const size_t size = TypeSize(uint16_t(Number(entry + 2, 2)));
        const uint64_t count = Number(entry + 4, 4);
        if (size == 0 || count > tiff_.size())
            return std::nullopt;
        // Values of four bytes or fewer sit in the entry itself: a SHORT with count 2 (4 bytes) is
        // inline, with count 3 (6 bytes) at the stored offset. Counts above the file size are
        // refused, which keeps count * size small.
        return Stored{count * size <= 4 ? entry + 8 : Number(entry + 8, 4), count, size};
    }

    std::vector<uint64_t> Values(const Stored& stored) const {
        std::vector<uint64_t> values;
        for (uint64_t k = 0; k < stored.count; ++k)
            values.push_back(stored.size > 4 ? 0 : Number(stored.at + k * stored.size, stored.size));
        return values;
    }

    static bool Wanted(uint16_t tag) {
        for (const Pieces& pieces : {kStrips, kTiles})
            if (tag == pieces.offsets || tag == pieces.counts)
                return true;
        return std::find(std::begin(kDirectoryTags), std::end(kDirectoryTags), tag) !=
               std::end(kDirectoryTags);
    }

    bool WalkDirectory(uint64_t directory, std::vector<uint64_t>& pending) {
        if (!Cover(directory, 2))
            return false;
        const uint64_t entries = Number(directory, 2);
        // The 12-byte entries and the next directory's four-byte offset after them.
        if (!Cover(directory + 2, entries * 12 + 4))
            return false;
        std::map<uint16_t, std::vector<uint64_t>> values;
        for (uint64_t i = 0; i < entries; ++i) {
            const uint64_t entry = directory + 2 + 12 * i;
            const std::optional<Stored> stored = StoredValues(entry);
            if (!stored || !Cover(stored->at, stored->count * stored->size))
                return false;
            const auto tag = uint16_t(Number(entry, 2));
            if (Wanted(tag))
                values[tag] = Values(*stored);
        }
        for (const Pieces& pieces : {kStrips, kTiles}) {
            // An absent tag yields an empty list, so a directory without strips or tiles passes,
            // while offsets lacking counts fail.
            const std::vector<uint64_t>& offsets = values[pieces.offsets];
            const std::vector<uint64_t>& counts = values[pieces.counts];
            if (offsets.size() != counts.size())
                return false;
            for (size_t k = 0; k < offsets.size(); ++k)
                if (!Cover(offsets[k], counts[k]))
                    return false;
        }
        for (uint16_t tag : kDirectoryTags)
            pending.insert(pending.end(), values[tag].begin(), values[tag].end());
        pending.push_back(Number(directory + 2 + entries * 12, 4));
        return true;
    }

    const std::string& tiff_;
    bool little_;
    std::vector<bool> covered_;
};

} // namespace

void ClearTiffPads(std::string& tiff) {
    // Only a little- or big-endian TIFF header is walked; anything else is left alone.
    if (tiff.size() < 8 || !(tiff.compare(0, 4, "II*\0", 4) == 0 || tiff.compare(0, 4, "MM\0*", 4) == 0))
        return;
    Layout layout(tiff);
    // After a failed walk nothing is cleared, since bytes not yet reached could still belong to
    // the structure.
    if (layout.Walk())
        layout.ClearUncovered(tiff);
}

} // namespace imgbridge
