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
TranspositionTable::Bucket& TranspositionTable::bucketOf(std::uint64_t key) {
    return buckets_[(key * 0x9E3779B97F4A7C15ULL) >> 1 >> shift_];
}

const TranspositionTable::Bucket& TranspositionTable::bucketOf(std::uint64_t key) const {
    return buckets_[(key * 0x9E3779B97F4A7C15ULL) >> 1 >> shift_];
}

bool TranspositionTable::probe(std::int64_t code, int depth, Entry& entry) const {
    const std::uint64_t key = keyOf(code, depth);
    for (const std::uint64_t slot : bucketOf(key).slots) {
        if ((slot & KEY_MASK) != key || field(slot, BOUND_SHIFT, 2) == 0) continue;
        entry.value = field(slot, VALUE_SHIFT, 6) - 32;
        entry.bound = static_cast<Bound>(field(slot, BOUND_SHIFT, 2));
        entry.best = field(slot, BEST_SHIFT, 8);
        return true;
    }
    return false;
}

void TranspositionTable::store(std::int64_t code, int depth, int value, Bound bound, int best) {
    const std::uint64_t key = keyOf(code, depth);
    const std::uint64_t slot =
        key | std::uint64_t{static_cast<std::uint8_t>(bound)} << BOUND_SHIFT |
        static_cast<std::uint64_t>(value + 32) << VALUE_SHIFT |
        static_cast<std::uint64_t>(best < NO_BEST ? best : NO_BEST) << BEST_SHIFT |
        static_cast<std::uint64_t>(age_) << AGE_SHIFT;
    // The same position's slot, else an empty one, else the least worth keeping: entries of
    // earlier searches first, then the deepest, below which the least work was saved.
    std::array<std::uint64_t, 4>& slots = bucketOf(key).slots;
    std::uint64_t* victim = &slots[0];
    int victimWorth = 1 << 30;
    for (std::uint64_t& candidate : slots) {
        if (field(candidate, BOUND_SHIFT, 2) == 0 || (candidate & KEY_MASK) == key) {
            candidate = slot;
            return;
        }
        const int worth = (field(candidate, AGE_SHIFT, 2) == age_ ? 16 : 0) + 8 -
                          field(candidate, DEPTH_SHIFT, 3);
        if (worth < victimWorth) {
            victimWorth = worth;
            victim = &candidate;
        }
    }
    *victim = slot;
}

}  // namespace Tolvane
