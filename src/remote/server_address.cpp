/*
 * Turns typed text into a host, port and TLS flag, and such an address back into text or a browser
 * link. The reader narrows one view step by step, so each step relies on the one before having cut
 * its part away: blanks, scheme, closing slash, then port.
 */
#include "remote/server_address.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace Tolvane {

namespace {

// As a WebSocket's address or the page's own, lower case as browsers show them.
constexpr std::pair<std::string_view, bool> SCHEMES[] = {
    {"wss://", true}, {"https://", true}, {"ws://", false}, {"http://", false}};

}  // namespace

std::optional<ServerAddress> readAddress(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    ServerAddress address;
    for (const auto& [scheme, secure] : SCHEMES) {
        if (!text.starts_with(scheme)) continue;
        text.remove_prefix(scheme.size());
        address.secure = secure;
        address.port = secure ? ServerAddress::DEFAULT_SECURE_PORT : ServerAddress::DEFAULT_PORT;
        break;
    }
    // One slash goes; any further path fails the port or character check below.
    if (text.ends_with('/')) text.remove_suffix(1);
    const std::size_t colon = text.rfind(':');
    // Without a colon, `colon` is npos and substr takes the whole text, leaving the port the
    // scheme chose.
    std::string_view host = text.substr(0, colon);
    if (colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // An empty port is an error, "80a" stops short of the end, and 70000 fits `value` but must
        // be refused before the cast would cut it to 4464.
        if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
            return std::nullopt;
        address.port = static_cast<unsigned short>(value);
    }
    const bool hostChars = std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-';
    });
    if (host.empty() || host.size() > 253 || !hostChars) return std::nullopt;
    address.host = host;
    return address;
}

std::string writeAddress(const ServerAddress& address) {
    return (address.secure ? "wss://" : "") + address.host + ":" + std::to_string(address.port);
}

std::string gameLink(const ServerAddress& address, const std::string& code) {
    return (address.secure ? "https://" : "http://") + address.host + ":" +
           std::to_string(address.port) + "/?game=" + code;
}

}  // namespace Tolvane
