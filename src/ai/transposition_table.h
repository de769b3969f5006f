#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Tolvane {

// Results of searched positions, keyed by canonical code, one entry a position. An entry says
// what a search found with `draft` turns left to its depth limit, its decided games counted
// from the position itself; such a value depends on nothing else, so it stays sound in every
// later search, whatever its root or depth limit, wherever the same draft is left. The size
// is fixed when the table is made: new entries replace old ones, the table never grows.
class TranspositionTable {
public:
    // What a value says of the position's true value.
    enum class Bound : std::uint8_t { EXACT = 1, LOWER = 2, UPPER = 3 };

    struct Entry {
        int value;
        Bound bound;
        int draft;
        int best;  // index of the best turn in the position's candidate order; NO_BEST if none
    };
    static constexpr int NO_BEST = 0xFFFF;

    // 2^bucketBits buckets of four entries of 16 bytes each; 0 <= bucketBits <= 58.
    explicit TranspositionTable(int bucketBits);

    // Assumes 0 <= code < 2^43.
    bool probe(std::int64_t code, Entry& entry) const;
    // Assumes 0 <= draft < 256 and a value within 16 bits.
    void store(std::int64_t code, int draft, int value, Bound bound, int best);
    // Marks the entries made so far as older, so that new ones displace them first.
    void nextSearch() { age_ = static_cast<std::uint8_t>((age_ + 1) & 3); }

    std::size_t bytes() const { return bucketCount_ * sizeof(Bucket); }

private:
    struct Slot {
        std::uint64_t code;
        std::int16_t value;
        std::uint16_t best;
        std::uint8_t draft;
        std::uint8_t bound;  // 0 is an empty slot
        std::uint8_t age;
        std::uint8_t unused;
    };
    // Four slots fill one cache line.
    struct alignas(64) Bucket {
        std::array<Slot, 4> slots{};
    };
    static_assert(sizeof(Bucket) == 64);

    Bucket& bucketOf(std::int64_t code);
    const Bucket& bucketOf(std::int64_t code) const;

    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };
    // Zeroed memory from calloc: pages the search never reaches are never touched, so making
    // a table costs nothing up front. Buckets start at a cache line.
    std::unique_ptr<void, Free> memory_;
    Bucket* buckets_;
    std::size_t bucketCount_;
    int shift_;  // 63 - bucketBits: a bucket is the top bucketBits bits of a 64-bit hash
    std::uint8_t age_ = 0;
};

}  // namespace Tolvane
