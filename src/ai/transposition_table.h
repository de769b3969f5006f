#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Tolvane {

// Results of searched positions, keyed by canonical code and depth below the root. A value
// depends only on the position, its depth and the depth limit, so an entry stays sound in
// every later search of the same Agent; it is used only at the depth it was made at. The size
// is fixed when the table is made: new entries replace old ones, the table never grows.
class TranspositionTable {
public:
    // What a value says of the position's true value.
    enum class Bound : std::uint8_t { EXACT = 1, LOWER = 2, UPPER = 3 };

    struct Entry {
        int value;
        Bound bound;
        int best;  // index of the best turn in the position's candidate order; NO_BEST if none
    };
    static constexpr int NO_BEST = 255;

    // 2^bucketBits buckets of four entries of 8 bytes each; 0 <= bucketBits <= 62.
    explicit TranspositionTable(int bucketBits);

    // Assumes 0 <= code < 2^43, 0 <= depth < 8, -31 <= value <= 31.
    bool probe(std::int64_t code, int depth, Entry& entry) const;
    void store(std::int64_t code, int depth, int value, Bound bound, int best);
    // Marks the entries made so far as older, so that new ones displace them first.
    void nextSearch() { age_ = (age_ + 1) & 3; }

    std::size_t bytes() const { return bucketCount_ * sizeof(Bucket); }

private:
    // Fields of one 64-bit entry: code (43 bits), depth (3), bound (2; 0 is an empty slot),
    // value + 32 (6), best turn (8), age (2).
    static constexpr int DEPTH_SHIFT = 43;
    static constexpr int BOUND_SHIFT = 46;
    static constexpr int VALUE_SHIFT = 48;
    static constexpr int BEST_SHIFT = 54;
    static constexpr int AGE_SHIFT = 62;
    static constexpr std::uint64_t KEY_MASK = (std::uint64_t{1} << BOUND_SHIFT) - 1;

    struct alignas(32) Bucket {
        std::array<std::uint64_t, 4> slots{};
    };

    static std::uint64_t keyOf(std::int64_t code, int depth) {
        return static_cast<std::uint64_t>(code) | static_cast<std::uint64_t>(depth) << DEPTH_SHIFT;
    }
    static int field(std::uint64_t slot, int shift, int bits) {
        return static_cast<int>(slot >> shift & ((std::uint64_t{1} << bits) - 1));
    }
    Bucket& bucketOf(std::uint64_t key);
    const Bucket& bucketOf(std::uint64_t key) const;

    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };
    // Zeroed memory from calloc: pages the search never reaches are never touched, so making
    // a table costs nothing up front. Buckets start at a cache line.
    std::unique_ptr<void, Free> memory_;
    Bucket* buckets_;
    std::size_t bucketCount_;
    int shift_;  // 63 - bucketBits: a bucket is the top bucketBits bits of a 64-bit hash
    int age_ = 0;
};

}  // namespace Tolvane
