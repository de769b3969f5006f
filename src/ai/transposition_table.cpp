#include "ai/transposition_table.h"

#include <cstdint>
#include <new>

namespace Tolvane {

namespace {

constexpr std::size_t CACHE_LINE = 64;

}  // namespace

TranspositionTable::TranspositionTable(int bucketBits)
    : memory_(std::calloc((std::size_t{1} << bucketBits) * sizeof(Bucket) + CACHE_LINE, 1)),
      bucketCount_(std::size_t{1} << bucketBits),
      shift_(63 - bucketBits) {
    if (!memory_) throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(memory_.get());
    buckets_ = reinterpret_cast<Bucket*>((address + CACHE_LINE - 1) & ~(CACHE_LINE - 1));
}

// The top bits of a multiplicative hash, shifted in two steps so that a table of one bucket
// never shifts by the full 64 bits.
TranspositionTable::Bucket& TranspositionTable::bucketOf(std::int64_t code) {
    return buckets_[(static_cast<std::uint64_t>(code) * 0x9E3779B97F4A7C15ULL) >> 1 >> shift_];
}

const TranspositionTable::Bucket& TranspositionTable::bucketOf(std::int64_t code) const {
    return buckets_[(static_cast<std::uint64_t>(code) * 0x9E3779B97F4A7C15ULL) >> 1 >> shift_];
}

bool TranspositionTable::probe(std::int64_t code, Entry& entry) const {
    const auto key = static_cast<std::uint64_t>(code);
    for (const Slot& slot : bucketOf(code).slots) {
        if (slot.code != key || slot.bound == 0) continue;
        entry.value = slot.value;
        entry.bound = static_cast<Bound>(slot.bound);
        entry.draft = slot.draft;
        entry.best = slot.best;
        return true;
    }
    return false;
}

void TranspositionTable::store(std::int64_t code, int draft, int value, Bound bound, int best) {
    const auto key = static_cast<std::uint64_t>(code);
    const Slot made{key,
                    static_cast<std::int16_t>(value),
                    static_cast<std::uint16_t>(best < NO_BEST ? best : NO_BEST),
                    static_cast<std::uint8_t>(draft),
                    static_cast<std::uint8_t>(bound),
                    age_,
                    0};
    // The same position's slot, else an empty one, else the least worth keeping: entries of
    // earlier searches first, then the one of the smallest draft, below which the least work
    // was saved.
    std::array<Slot, 4>& slots = bucketOf(code).slots;
    Slot* victim = &slots[0];
    int victimWorth = 1 << 30;
    for (Slot& candidate : slots) {
        if (candidate.bound == 0 || candidate.code == key) {
            candidate = made;
            return;
        }
        const int worth = (candidate.age == age_ ? 256 : 0) + candidate.draft;
        if (worth < victimWorth) {
            victimWorth = worth;
            victim = &candidate;
        }
    }
    *victim = made;
}

}  // namespace Tolvane
