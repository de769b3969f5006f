#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/layout.h"
#include "ui/qr_code.h"

namespace Tolvane {

// The screens of a game with a friend before its board shows: the questions that start it, and
// the wait for the friend with the invitation when this computer hosts the game. Each is worked
// out as texts and a QR code placed in layout pixels, every text wrapped to the width it has, so
// that what is drawn is what the tests measure.
struct FriendScreen {
    struct Line {
        Layout::Text at;
        std::string text;
        bool centred = false;  // on at.x
    };
    // A QR code and its quiet zone in a square `side` pixels wide from (left, top).
    struct PlacedQr {
        int left;
        int top;
        int modulePixels;
        QrCode modules;
        int side() const { return (modules.size() + 2 * QrCode::QUIET_ZONE) * modulePixels; }
    };

    std::vector<Line> lines;
    std::optional<PlacedQr> qr;

    // What a friend needs to join a game hosted here: on a phone the link, by its QR code or
    // typed; in the game on another computer the address and the code.
    struct Invitation {
        std::string link;     // http://ADDRESS:PORT/?game=CODE
        std::string address;  // ADDRESS:PORT
        std::string code;
        std::optional<QrCode> qr;  // of the link
    };

    // The questions: the current one, what is typed so far and why the last answer was refused,
    // under `title` ("" for "Play a friend").
    static FriendScreen setup(const Layout& layout, const std::string& prompt,
                              const std::string& typed, const std::string& error,
                              const std::string& title = {});
    // The wait, with the game's status, and the invitation when this computer hosts the game.
    static FriendScreen waiting(const Layout& layout, const std::string& status,
                                const std::optional<Invitation>& invitation);

    // Clears the viewport to white and draws the screen (GL).
    void draw() const;
};

}  // namespace Tolvane
