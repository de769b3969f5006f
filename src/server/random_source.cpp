#include "server/random_source.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "protocol/game_code.h"
#include "protocol/seat_token.h"

namespace Tolvane {

using protocol::GAME_CODE_ALPHABET;

std::string RandomSource::gameCode() {
    // Bytes at or above the largest multiple of the alphabet's size are drawn again, so that
    // every character is equally likely.
    const unsigned size = GAME_CODE_ALPHABET.size();
    const unsigned limit = 256 / size * size;
    std::string code;
    while (code.size() < protocol::GAME_CODE_LENGTH) {
        std::array<std::uint8_t, 16> bytes;
        fill(bytes);
        for (std::uint8_t byte : bytes)
            if (byte < limit && code.size() < protocol::GAME_CODE_LENGTH)
                code += GAME_CODE_ALPHABET[byte % size];
    }
    return code;
}

std::string RandomSource::seatToken() {
    std::array<std::uint8_t, protocol::SEAT_TOKEN_BYTES> bytes;
    fill(bytes);
    return protocol::seatTokenOf(bytes);
}

void SystemRandom::fill(std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0 && errno == EINTR) continue;
        // Without the kernel's random source no seat could be kept secret.
        if (got < 0) throw std::runtime_error("getrandom failed");
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace Tolvane
