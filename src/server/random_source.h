#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Tolvane {

// Where game codes and seat tokens come from.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void fill(std::span<std::uint8_t> bytes) = 0;

    // Six characters of the code alphabet, each equally likely.
    std::string gameCode();
    std::string seatToken();
};

// The kernel's random source (getrandom), which blocks only until it is first seeded at boot.
class SystemRandom : public RandomSource {
public:
    void fill(std::span<std::uint8_t> bytes) override;
};

}  // namespace Tolvane
