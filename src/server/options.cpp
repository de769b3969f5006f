/*
 * Turns the server's arguments into a CommandLine and holds the help text. Defaults are filled in
 * first, then the arguments overwrite them from left to right, with small readers checking the
 * address, the seconds and the database's kind. The first argument that cannot be read ends the
 * work with its message in `error`. Conditions that span several options are checked once the loop
 * is through, when every value is known.
 */
#include "server/options.h"

#include <charconv>

namespace Tolvane {

// Nothing ties this text to the code: an option or default changed elsewhere has to be changed
// here by hand.
const char* const USAGE = R"(Usage: ninemen-server [OPTION]...
The game server of Nine Men's Morris: it referees games between players on different devices,
keeps every game and turn in a database, and serves the page that plays them. HTTP and
WebSocket share one port; the games' messages go through the WebSocket at /ws.

  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8080; 0.0.0.0:8080 for every
                         network of this machine, [::]:8080 for IPv6 as well)
  --cert FILE            certificate chain (PEM) for HTTPS and secure WebSockets, which a
  --key FILE             browser on another device needs; both or neither
  --site DIR             the page's files (default: the source tree's built site,
                         build/web/site, else the installed one, share/ninemen/site); each is
                         sent with the headers Cross-Origin-Opener-Policy: same-origin and
                         Cross-Origin-Embedder-Policy: require-corp, and as its compressed
                         sibling FILE.br or FILE.gz where the browser accepts it
  --database FILE        the games' SQLite database (default:
                         $XDG_DATA_HOME/ninemen/games.sqlite, or
                         ~/.local/share/ninemen/games.sqlite)
  --database URI         the games in PostgreSQL instead, by a libpq URI, as
                         postgresql://USER@HOST/DATABASE (or postgres://...); several servers
                         on one database serve the same games
  --claim-after SECONDS  how long a player must be away before the opponent may claim the
                         game (default 120; tests shorten it)
  --help                 this text

Every turn is written to the database before it is acknowledged or sent on. Games never
joined are dropped after a day; the others are kept. A game ends as a draw at the third
occurrence of a position, or after 100 turns of the moving phase without a piece removed.
)";

namespace {

// "ADDRESS:PORT", the address of IPv6 in brackets.
bool readListen(std::string_view text, ServerOptions& options) {
    // The last colon parts address from port, since an IPv6 address has colons of its own:
    // "[::]:8080" splits into "[::]" and "8080", and the address is stored as "::".
    const std::size_t colon = text.rfind(':');
    // Refusing a colon in first place also keeps the address from being empty, which front() and
    // back() below rely on.
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string_view address = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    if (address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The number must reach the end of the text: "80x" stops at the x and is refused, as is an
    // empty port. Only then is `options` written, so a refusal leaves it untouched.
    if (error != std::errc() || end != port.data() + port.size() || value > 65535) return false;
    options.address = address;
    options.port = static_cast<unsigned short>(value);
    return true;
}

// A whole number of seconds, up to a day.
bool readSeconds(std::string_view text, Seconds& seconds) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // 86400 passes and 86401 does not; 0 is accepted. A sign or a fraction is refused, as
    // from_chars takes no sign for an unsigned and stops at the point.
    if (error != std::errc() || end != text.data() + text.size() || value > 24 * 3600) return false;
    seconds = value;
    return true;
}

// libpq's two prefixes of a URI; anything else is a file's path.
bool isPostgresUri(std::string_view text) {
    return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

}  // namespace

CommandLine readCommandLine(std::span<const std::string_view> args, const char* xdgDataHome,
                            const char* home, const std::filesystem::path& defaultSite) {
    CommandLine line;
    line.server.site = defaultSite;
    // A relative or empty XDG_DATA_HOME is passed over for HOME. With neither usable the path
    // stays empty, which is an error only if no --database follows.
    if (xdgDataHome != nullptr && *xdgDataHome == '/')
        line.database = std::filesystem::path(xdgDataHome) / "ninemen" / "games.sqlite";
    else if (home != nullptr && *home != '\0')
        line.database = std::filesystem::path(home) / ".local/share/ninemen/games.sqlite";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help does not end the reading: later arguments are still checked, so the result may
        // carry both `help` and an error.
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            continue;
        }
        const bool valued = arg == "--listen" || arg == "--cert" || arg == "--key" ||
                            arg == "--site" || arg == "--database" || arg == "--claim-after";
        if (!valued) {
            line.error = "unknown option " + std::string(arg);
            return line;
        }
        if (i + 1 == args.size()) {
            line.error = std::string(arg) + " needs a value";
            return line;
        }
        // The next argument is taken whatever it looks like, and the index moves past it so that
        // it is not read as an option.
        const std::string_view value = args[++i];
        if (arg == "--listen" && !readListen(value, line.server))
            line.error = "--listen takes ADDRESS:PORT, as 127.0.0.1:8080";
        if (arg == "--cert") line.server.certFile = value;
        if (arg == "--key") line.server.keyFile = value;
        if (arg == "--site") line.server.site = value;
        // A URI leaves the default file path in `database`, so whoever uses the result must look
        // at `databaseUri` first.
        if (arg == "--database" && isPostgresUri(value)) line.databaseUri = value;
        if (arg == "--database" && !isPostgresUri(value)) line.database = value;
        if (arg == "--claim-after" && !readSeconds(value, line.server.claimAfter))
            line.error = "--claim-after takes whole seconds, up to a day";
        if (!line.error.empty()) return line;
    }
    // True when exactly one of the two is empty; their order on the line does not matter.
    if (line.server.certFile.empty() != line.server.keyFile.empty())
        line.error = "--cert and --key go together";
    else if (line.database.empty() && line.databaseUri.empty())
        line.error = "no database: set HOME or XDG_DATA_HOME, or give --database";
    return line;
}

}  // namespace Tolvane
