#pragma once

#include <cstdint>
#include <span>

#include "server/random_source.h"

namespace Tolvane::testing {

// Bytes that count up, so that codes and tokens differ yet every run is the same.
class CountingRandom : public RandomSource {
public:
    void fill(std::span<std::uint8_t> bytes) override {
        for (std::uint8_t& b : bytes)
            b = next_++;
    }

private:
    std::uint8_t next_ = 0;
};

}  // namespace Tolvane::testing
