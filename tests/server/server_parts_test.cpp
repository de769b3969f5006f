// The server's parts that need no network: its command line, the pace a flood is slowed to, and
// which encodings a browser accepts.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "server/options.h"
#include "server/rate_limit.h"
#include "server/site_files.h"

namespace Tolvane {
namespace {

// Checks three parts by plain calls, with everything they depend on handed in: the data directory,
// home and site paths for the command line, the time for the rate limit, the header text for the
// encodings. The command line and the encodings are run from tables, one independent call after
// another. The rate limit is different, because each take changes what the next one gets, so the
// order of those calls is part of the test.
TEST(CommandLine, OptionsAndTheirDefaults) {
    const struct {
        const char* name;
        std::vector<std::string_view> args;
        // nullptr stands for XDG_DATA_HOME not being set. Then, as with a relative value such as
        // "data", the database path is built from the home directory instead.
        const char* xdg;
        std::string address;
        unsigned short port;
        std::string database;
        // Empty for a row that must succeed. Otherwise it is a piece of the expected message, and
        // the row's address, port and database are not compared.
        std::string error;
    } cases[] = {
        {"none", {}, nullptr, "127.0.0.1", 8080, "/home/p/.local/share/ninemen/games.sqlite", ""},
        {"XDG_DATA_HOME", {}, "/data", "127.0.0.1", 8080, "/data/ninemen/games.sqlite", ""},
        {"relative XDG_DATA_HOME is ignored",
         {},
         "data",
         "127.0.0.1",
         8080,
         "/home/p/.local/share/ninemen/games.sqlite",
         ""},
        {"listen",
         {"--listen", "0.0.0.0:9000"},
         nullptr,
         "0.0.0.0",
         9000,
         "/home/p/.local/share/ninemen/games.sqlite",
         ""},
        {"listen IPv6",
         {"--listen", "[::]:80", "--database", "/tmp/g.sqlite"},
         nullptr,
         "::",
         80,
         "/tmp/g.sqlite",
         ""},
        {"bad port", {"--listen", "0.0.0.0:99999"}, nullptr, "", 0, "", "--listen takes"},
        {"no port", {"--listen", "0.0.0.0"}, nullptr, "", 0, "", "--listen takes"},
        {"missing value", {"--site"}, nullptr, "", 0, "", "--site needs a value"},
        {"unknown", {"--fast"}, nullptr, "", 0, "", "unknown option --fast"},
        {"cert alone", {"--cert", "c.pem"}, nullptr, "", 0, "", "--cert and --key go together"},
        {"claim after words", {"--claim-after", "soon"}, nullptr, "", 0, "", "--claim-after takes"},
        {"claim after negative",
         {"--claim-after", "-1"},
         nullptr,
         "",
         0,
         "",
         "--claim-after takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = readCommandLine(c.args, c.xdg, "/home/p", "/site");
        if (!c.error.empty()) {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
            continue;
        }
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.server.address, c.address);
        EXPECT_EQ(line.server.port, c.port);
        EXPECT_EQ(line.database, c.database);
        EXPECT_EQ(line.server.site, "/site");
    }
    // A libpq URI by either prefix selects PostgreSQL; a file named like one stays SQLite's.
    for (const std::string_view uri : {"postgresql://n@127.0.0.1:5433/games", "postgres://db/g"}) {
        SCOPED_TRACE(uri);
        const std::vector<std::string_view> args{"--database", uri};
        const CommandLine line = readCommandLine(args, nullptr, "/h", "/s");
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.databaseUri, uri);
    }
    // The name begins like the URI scheme but has no "://" after it, so it is taken as a path and
    // databaseUri stays empty.
    const std::vector<std::string_view> file{"--database", "postgresql.sqlite"};
    EXPECT_EQ(readCommandLine(file, nullptr, "/h", "/s").database, "postgresql.sqlite");
    EXPECT_EQ(readCommandLine(file, nullptr, "/h", "/s").databaseUri, "");
    EXPECT_TRUE(readCommandLine(std::vector<std::string_view>{"--help"}, nullptr, "/h", "/s").help);
    const std::vector<std::string_view> shortened{"--claim-after", "5"};
    EXPECT_EQ(readCommandLine(shortened, nullptr, "/h", "/s").server.claimAfter, 5);
    EXPECT_EQ(readCommandLine({}, nullptr, "/h", "/s").server.claimAfter, Referee::CLAIM_AFTER);
}

TEST(RateLimit, ABurstPassesAndAFloodIsSlowedToTheRefillRate) {
    using namespace std::chrono_literals;
    // Any fixed point will do, since take is told the time: the test never sleeps and gives the
    // same result on a slow machine.
    const RateLimit::Clock::time_point start{};
    RateLimit limit(start);
    for (int i = 0; i < RateLimit::BURST; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(limit.take(start), RateLimit::Clock::duration::zero());
    }
    // Every further message at once waits one refill longer than the one before it.
    const auto refill = std::chrono::duration_cast<RateLimit::Clock::duration>(
        std::chrono::duration<double>(1 / RateLimit::PER_SECOND));
    // The tolerance, in ticks of the clock, allows for rounding when a fraction of a second is
    // turned into a whole number of ticks.
    EXPECT_NEAR(limit.take(start).count(), refill.count(), 1000);
    // A message that is told to wait still uses up its place, so the second one past the burst
    // waits two refills rather than one.
    EXPECT_NEAR(limit.take(start).count(), 2 * refill.count(), 1000);
    // Waiting that long, it is back to one message per refill; a quiet second refills it.
    EXPECT_EQ(limit.take(start + 3 * refill).count(), 0);
    EXPECT_GT(limit.take(start + 3 * refill).count(), 0);
    // Ten bursts at one instant put this limiter far behind, and after a long enough quiet it must
    // still let a message through at once.
    RateLimit rested(start);
    for (int i = 0; i < 10 * RateLimit::BURST; ++i)
        rested.take(start);
    EXPECT_EQ(rested.take(start + 1000s), RateLimit::Clock::duration::zero());
}

TEST(SiteFiles, AcceptedEncodings) {
    // A weight of zero refuses an encoding however it is written, as q=0 or q=0.000, while *
    // accepts both. Names count only as a whole, so xbr does not offer br, and spaces around a
    // name are ignored.
    const struct {
        const char* header;
        bool br;
        bool gzip;
    } cases[] = {
        {"", false, false},
        {"gzip, deflate, br", true, true},
        {"gzip;q=1.0, br;q=0", false, true},
        {" br ;q=0.5", true, false},
        {"*", true, true},
        {"gzip;q=0.000", false, false},
        {"xbr, gzipx", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(acceptsEncoding(c.header, "br"), c.br);
        EXPECT_EQ(acceptsEncoding(c.header, "gzip"), c.gzip);
    }
}

}  // namespace
}  // namespace Tolvane
