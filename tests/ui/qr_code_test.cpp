// A link's QR code read back by another program's decoder (ZBar): whatever libqrencode's
// modules say, a camera must read the very text from them, quiet zone and all.

#include <gtest/gtest.h>

#include <zbar.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/qr_code.h"

namespace Tolvane {
namespace {

// The code drawn as a grey picture, light round it for the quiet zone, `pixels` per module.
std::vector<unsigned char> picture(const QrCode& code, int pixels, int& width) {
    const int modules = code.size() + 2 * QrCode::QUIET_ZONE;
    width = modules * pixels;
    std::vector<unsigned char> grey(static_cast<std::size_t>(width * width), 255);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            const int mx = x / pixels - QrCode::QUIET_ZONE;
            const int my = y / pixels - QrCode::QUIET_ZONE;
            const bool inside = mx >= 0 && my >= 0 && mx < code.size() && my < code.size();
            if (inside && code.dark(mx, my)) grey[static_cast<std::size_t>(y * width + x)] = 0;
        }
    }
    return grey;
}

// What ZBar reads in the code's picture: the one QR code's text, or nothing.
std::optional<std::string> decode(const QrCode& code) {
    int width = 0;
    const std::vector<unsigned char> grey = picture(code, 3, width);
    const std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)>
        scanner(zbar::zbar_image_scanner_create(), &zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> image(
        zbar::zbar_image_create(), &zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(width),
                              static_cast<unsigned>(width));
    zbar::zbar_image_set_data(image.get(), grey.data(), grey.size(), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), image.get()) != 1) return std::nullopt;
    const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get());
    return std::string(zbar::zbar_symbol_get_data(symbol),
                       zbar::zbar_symbol_get_data_length(symbol));
}

TEST(QrCode, ALinkReadsBackAsItself) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases{
        {"a hosted game", "http://192.168.1.20:8080/?game=K7QX2M"},
        {"the longest address", "http://255.255.255.255:65535/?game=ABCDEF"},
        {"a secure server", "https://games.example.org:443/?game=ZZ9QRT"},
        {"a long link", "https://games.example.org/" + std::string(300, 'a') + "?game=K7QX2M"},
        {"one character", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QrCode> code = QrCode::encode(c.text);
        ASSERT_TRUE(code);
        EXPECT_EQ(decode(*code), c.text);
    }
}

// A QR code of version v has 17 + 4v modules a side; the smallest that holds the text is
// chosen, so that its modules are as large as the space allows.
TEST(QrCode, TheSmallestVersionThatHoldsTheTextIsChosen) {
    struct Case {
        std::size_t bytes;
        int size;
    };
    // Level M holds 14, 26 and 42 bytes in versions 1 to 3.
    for (const Case& c : {Case{14, 21}, Case{15, 25}, Case{26, 25}, Case{42, 29}, Case{43, 33}}) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes");
        const std::optional<QrCode> code = QrCode::encode(std::string(c.bytes, 'a'));
        ASSERT_TRUE(code);
        EXPECT_EQ(code->size(), c.size);
    }
}

TEST(QrCode, NoCodeForAnEmptyTextOrOneTooLongForAny) {
    EXPECT_FALSE(QrCode::encode(""));
    // Version 40 at level M holds 2331 bytes.
    EXPECT_TRUE(QrCode::encode(std::string(2331, 'a')));
    EXPECT_FALSE(QrCode::encode(std::string(2332, 'a')));
}

}  // namespace
}  // namespace Tolvane
