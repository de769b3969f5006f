#include "ui/qr_code.h"

#include <memory>
#include <utility>

#include <qrencode.h>

namespace Tolvane {

std::optional<QrCode> QrCode::encode(std::string_view text) {
    // Version 0: the smallest version that holds the text, all of it bytes (8-bit mode).
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) return std::nullopt;
    const int size = code->width;
    std::vector<bool> dark(static_cast<std::size_t>(size * size));
    // Each module is a byte whose lowest bit is its colour; the others say what it belongs to.
    for (std::size_t i = 0; i < dark.size(); ++i)
        dark[i] = (code->data[i] & 1) != 0;
    return QrCode(size, std::move(dark));
}

}  // namespace Tolvane
