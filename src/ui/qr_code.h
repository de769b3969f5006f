#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Tolvane {

// A QR code's modules, encoded by libqrencode: size() rows of size() modules, without the quiet
// zone that a reader needs round it (QUIET_ZONE modules of light on every side).
class QrCode {
public:
    static constexpr int QUIET_ZONE = 4;

    // `dark` holds size * size modules, row by row.
    QrCode(int size, std::vector<bool> dark) : size_(size), dark_(std::move(dark)) {}

    // The text's bytes at error correction level M, which a camera still reads with some 15%
    // of the code blurred or hidden; nothing for an empty text or one too long for any QR code.
    // Where libqrencode is linked (the ninemen_qr_code library).
    static std::optional<QrCode> encode(std::string_view text);

    int size() const { return size_; }
    // Whether the module in row `y`, column `x` (each in 0..size()-1) is dark.
    bool dark(int x, int y) const { return dark_[static_cast<std::size_t>(y * size_ + x)]; }

private:
    int size_;
    std::vector<bool> dark_;
};

}  // namespace Tolvane
