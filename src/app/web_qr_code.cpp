// The page's QR code of a game's link, which its invite panel draws on a canvas.

#include <emscripten.h>

#include <optional>
#include <string>

#include "ui/qr_code.h"

extern "C" {
// The modules of the link's QR code, row by row, '1' for dark and '0' for light, without the
// quiet zone: a square of size * size characters. Empty when the link has no code. Valid until
// the next call.
EMSCRIPTEN_KEEPALIVE const char* ninemen_qr_code(const char* link) {
    static std::string modules;
    modules.clear();
    if (const std::optional<Tolvane::QrCode> code = Tolvane::QrCode::encode(link)) {
        for (int y = 0; y < code->size(); ++y)
            for (int x = 0; x < code->size(); ++x)
                modules += code->dark(x, y) ? '1' : '0';
    }
    return modules.c_str();
}
}
