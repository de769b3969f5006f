// Many games at once against one game server: pairs of bots over loopback WebSockets, one
// creating each game and the other joining it by its code, both playing random legal turns with
// a think time between them until the game ends or a turn limit (then the mover resigns), and
// then a new game. Prints the games and connections held, the time from a turn sent to its
// arrival at the opponent, the turns stored per second, and the server's memory and CPU.
// Prints figures; not part of the test run.
//   build/default/bench/server_load [--games N] [--think-ms T] [--seconds S] [--ramp G]
//                                   [--turn-limit L] [--database postgresql://...] [--servers K]
// The server runs as a child process (forked before any thread starts) with its database in a
// temporary folder, so that its memory and CPU are its own; the bots share one thread. With
// --database, K servers (1 unless given) share that PostgreSQL database, which the caller makes
// empty for each run; each game's White connects to one server and its Black to the next, so
// that with two servers or more every turn reaches the opponent through the database.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/client_message.h"
#include "protocol/server_message.h"
#include "rules/global.h"
#include "rules/notation.h"
#include "server/postgres_store.h"
#include "server/random_source.h"
#include "server/server.h"
#include "server/sqlite_store.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace Tolvane;
using protocol::ClientKind;
using protocol::ClientMessage;
using protocol::ServerKind;
using protocol::ServerMessage;

struct Options {
    int games = 5000;
    int thinkMs = 5000;    // the mean pause before a turn
    int seconds = 30;      // measured, once every game has begun
    int ramp = 500;        // games begun per second
    int turnLimit = 120;   // the mover resigns at this many turns
    std::string database;  // a PostgreSQL URI; empty for SQLite in a temporary folder
    int servers = 1;
    std::string error;
};

Options readOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--database" && i + 1 < argc) {
            o.database = argv[++i];
            continue;
        }
        int* value = name == "--games"        ? &o.games
                     : name == "--think-ms"   ? &o.thinkMs
                     : name == "--seconds"    ? &o.seconds
                     : name == "--ramp"       ? &o.ramp
                     : name == "--turn-limit" ? &o.turnLimit
                     : name == "--servers"    ? &o.servers
                                              : nullptr;
        if (value == nullptr || i + 1 >= argc) {
            o.error = "unknown option or missing value: " + name;
            return o;
        }
        *value = std::atoi(argv[++i]);
    }
    if (o.games < 1 || o.thinkMs < 0 || o.seconds < 1 || o.ramp < 1 || o.turnLimit < 2 ||
        o.servers < 1)
        o.error = "every value is a positive number";
    else if (o.servers > 1 && o.database.empty())
        o.error = "several servers share a PostgreSQL database: give --database";
    return o;
}

// Each bot holds a connection, so the process needs two descriptors per game and some.
void raiseOpenFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // A process may raise its soft limit as far as its hard limit without privileges. Main does
    // this before the fork, so the server inherits the raised limit for its own end of the
    // connections.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// The server's process: its port, or nothing when it could not start.
struct ServerProcess {
    pid_t pid = -1;
    unsigned short port = 0;
};

std::unique_ptr<GameStore> openStore(const std::string& database, std::string& error) {
    if (database.starts_with("postgres")) return PostgresStore::open(database, error);
    return SqliteStore::open(database, error);
}

ServerProcess startServer(const std::string& database) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        std::string error;
        const std::unique_ptr<GameStore> store = openStore(database, error);
        SystemRandom random;
        ServerOptions options;
        options.port = 0;
        options.stopOnSignals = true;
        unsigned short port = 0;
        {
            Server server(options, *store, random);
            if (store && server.start(error)) port = server.port();
            if (write(pipeEnds[1], &port, sizeof port) != sizeof port || port == 0) _exit(1);
            close(pipeEnds[1]);
            server.run();
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    ServerProcess server{pid, 0};
    if (read(pipeEnds[0], &server.port, sizeof server.port) != sizeof server.port) server.port = 0;
    close(pipeEnds[0]);
    return server;
}

// A process's resident memory in bytes and its CPU time in seconds, from /proc.
long residentBytes(pid_t pid) {
    // The kernel gives the figure in kB after the 6 characters of "VmRSS:", so a line with 2048 kB
    // yields 2048 * 1024 = 2097152 bytes. Without such a line the result is 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
    return 0;
}

// Total since the process began, so a rate needs the difference of two calls. The command name may
// itself hold spaces and parentheses, so the fields are counted from the last ')': the text after
// it starts at field 3. At 100 ticks a second, 200 user and 50 system ticks give 2.5 seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The fields after the command's closing parenthesis; user and system time are 14 and 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Covers this process alone; the server is a child and is measured through cpuSeconds.
double ownCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Counts what the process holds open of every kind, not sockets alone, so the figure is somewhat
// above the number of connections. It is 0 when the folder cannot be read, as after the process
// has ended.
int openDescriptors(pid_t pid) {
    std::error_code ec;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

// What every bot adds to, on the bots' one thread.
struct Tally {
    // Set and cleared by main's timers. Handlers run on the same thread, so neither this flag nor
    // the counters need a lock.
    bool measuring = false;
    std::vector<double> latencyMs;  // while measuring
    long turnsAcknowledged = 0;     // a mover's own turn came back: it was stored
    // The part of turnsAcknowledged that fell within the measured window, from which the turns per
    // second are worked out.
    long turnsInWindow = 0;
    long gamesFinished = 0;
    long refusals = 0;
    // Goes down again when an open connection fails, so at the end it is the number still held.
    int connected = 0;
    int started = 0;  // games whose second seat was taken at least once
    std::string lastRefusal;
};

class Bot;

// Two bots and the game between them; White creates every game, Black joins it.
struct Table {
    std::shared_ptr<Bot> white, black;
    std::string code;
    int generation = 0;  // counts the games, so that a pause from a game before acts in none
    State state;         // as it stands once the last turn sent is stored
    int played = 0;
    bool over = false;
    // Stays true through later games, so that Tally::started counts tables and can be compared
    // with the number of games asked for.
    bool started = false;
    Clock::time_point sentAt;  // the last turn's
};

class Bot : public std::enable_shared_from_this<Bot> {
public:
    Bot(net::io_context& ioc, Table& table, int side, Tally& tally, const Options& options,
        std::mt19937& random)
        : ws_(ioc),
          think_(ioc),
          table_(table),
          side_(side),
          tally_(tally),
          options_(options),
          random_(random) {}

    void connect(const tcp::endpoint& server) {
        beast::get_lowest_layer(ws_).async_connect(
            server, [self = shared_from_this()](beast::error_code ec) {
                if (ec) return self->fail("connect", ec);
                self->ws_.async_handshake("127.0.0.1", "/ws", [self](beast::error_code shaken) {
                    if (shaken) return self->fail("handshake", shaken);
                    ++self->tally_.connected;
                    self->open_ = true;
                    self->read();
                    // Either bot may be connected first. If Black is, the code is still empty and
                    // White's CREATED message makes it join; if White's game exists already, that
                    // call did nothing because Black was not open, and Black joins here. So the
                    // first game is joined once in both orders.
                    if (self->side_ == Global::WHITE) self->create();
                    if (self->side_ == Global::BLACK && !self->table_.code.empty()) self->join();
                });
            });
    }

    bool open() const { return open_; }

    // Resets the shared table before the request goes out. Clearing the code keeps a Black that
    // connects meanwhile from joining the previous game, and the new generation voids pauses begun
    // in it.
    void create() {
        table_.code.clear();
        ++table_.generation;
        table_.state = State();
        table_.played = 0;
        table_.over = false;
        send({.kind = ClientKind::CREATE, .side = protocol::SideChoice::WHITE});
    }

    void join() {
        if (open_) send({.kind = ClientKind::JOIN, .code = table_.code});
    }

private:
    // Ends this bot's part: nothing reconnects, and with open_ false play() does nothing. A read
    // and a write may both fail on one connection, and clearing open_ keeps the second from
    // lowering the count again. The limit of five messages is shared by all bots.
    void fail(const char* what, beast::error_code ec) {
        if (open_) --tally_.connected;
        open_ = false;
        static int told = 0;
        if (++told <= 5) std::fprintf(stderr, "server_load: %s: %s\n", what, ec.message().c_str());
    }

    // Beast allows one write at a time on a stream, so messages wait in the queue. A size of 1
    // means that nothing was being written; a second message makes it 2 and is left for the write
    // handler to send.
    void send(const ClientMessage& m) {
        queue_.push_back(protocol::writeClient(m));
        if (queue_.size() == 1) write();
    }

    void write() {
        ws_.text(true);
        ws_.async_write(net::buffer(queue_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) return self->fail("write", ec);
                            // The front string is the buffer being sent, so it can be removed only
                            // after the write completes. Adding to the back of a deque leaves it
                            // in place meanwhile.
                            self->queue_.pop_front();
                            if (!self->queue_.empty()) self->write();
                        });
    }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->fail("read", ec);
            const protocol::ServerReading reading =
                protocol::readServer(beast::buffers_to_string(self->buffer_.data()));
            // The next async_read appends to the buffer, so what was read has to be dropped first
            // or two messages would run together.
            self->buffer_.consume(self->buffer_.size());
            if (reading.message) self->receive(*reading.message);
            // Starts the next read after the message is dealt with, which keeps one read pending
            // and the messages in order. A message that could not be parsed is passed over.
            self->read();
        });
    }

    void receive(const ServerMessage& m) {
        // A game before this one may still tell of itself, from a server that shares the store
        // and hears of it late.
        if (m.kind != ServerKind::CREATED && m.kind != ServerKind::REFUSED && !m.code.empty() &&
            m.code != table_.code)
            return;
        switch (m.kind) {
            case ServerKind::CREATED:
                table_.code = m.code;
                token_ = m.token;
                table_.black->join();
                break;
            case ServerKind::JOINED:
                token_ = m.token;
                break;
            case ServerKind::GAME:
                if (m.started && !table_.started) {
                    table_.started = true;
                    ++tally_.started;
                }
                if (m.started && m.turns.empty() && side_ == Global::WHITE) thinkThenPlay();
                break;
            case ServerKind::TURN:
                onTurn(m);
                break;
            case ServerKind::RESULT:
                if (side_ == Global::WHITE) {
                    table_.over = true;
                    ++tally_.gamesFinished;
                    waitThen([self = shared_from_this()] { self->create(); });
                }
                break;
            case ServerKind::REFUSED:
                ++tally_.refusals;
                tally_.lastRefusal = m.reason;
                break;
            default:
                break;
        }
    }

    void onTurn(const ServerMessage& m) {
        // White's turns have odd numbers. For White, number 1 gives true == true, its own turn,
        // and number 2 gives false == true, the opponent's; for Black the two are reversed.
        const bool mine = (m.number % 2 == 1) == (side_ == Global::WHITE);
        if (mine) {
            ++tally_.turnsAcknowledged;
            if (tally_.measuring) ++tally_.turnsInWindow;
            return;
        }
        // The opponent's turn arrived, with the board its sender left in the table.
        if (tally_.measuring)
            tally_.latencyMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - table_.sentAt).count());
        thinkThenPlay();
    }

    // The generation is copied when the pause begins and compared when it ends, so a pause that
    // outlasts its game does not play in the next one.
    void thinkThenPlay() {
        waitThen([self = shared_from_this(), generation = table_.generation] {
            if (generation == self->table_.generation) self->play();
        });
    }

    void waitThen(std::function<void()> then) {
        // Uniform from half to one and a half times the think time, both ends included: 5000 gives
        // 2500 to 7500 ms, with a mean of 5000.
        std::uniform_int_distribution<int> pause(options_.thinkMs / 2, options_.thinkMs * 3 / 2);
        // Setting a new expiry cancels the wait already pending, whose handler then gets an error
        // and does nothing. A bot thus has at most one pause, and the wait for a new game replaces
        // one before a turn.
        think_.expires_after(std::chrono::milliseconds(pause(random_)));
        think_.async_wait([then = std::move(then)](beast::error_code ec) {
            if (!ec) then();
        });
    }

    void play() {
        if (!open_ || table_.over) return;
        const int number = table_.played + 1;
        if (number > options_.turnLimit) {
            send({.kind = ClientKind::RESIGN, .code = table_.code, .token = token_});
            return;
        }
        const std::vector<std::string> turns = writtenSuccessorTurns(table_.state);
        if (turns.empty()) return;
        const std::string& turn = turns[random_() % turns.size()];
        table_.state = rules::apply(table_.state, *readTurn(turn, table_.state).turn);
        table_.played = number;
        table_.sentAt = Clock::now();
        send({.kind = ClientKind::TURN,
              .code = table_.code,
              .token = token_,
              .number = number,
              .turn = turn});
    }

    websocket::stream<beast::tcp_stream> ws_;
    net::steady_timer think_;
    Table& table_;
    int side_;
    Tally& tally_;
    const Options& options_;
    // One generator for all bots, seeded with a constant in main. The order in which they draw
    // depends on the timing of messages, so runs still differ.
    std::mt19937& random_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    std::string token_;
    bool open_ = false;
};

// Takes a copy because nth_element reorders the values. With 200 of them, 0.5 picks index 100 and
// 0.99 index 198, while 1.0 would give 200 and is held to 199, the maximum. An empty list gives 0.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

long storedTurns(const std::string& database) {
    std::string error;
    const std::unique_ptr<GameStore> store = openStore(database, error);
    if (!store) return -1;
    long turns = 0;
    for (const GameRecord& game : store->loadAll())
        turns += static_cast<long>(game.turns.size());
    return turns;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = readOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "server_load: %s\n", options.error.c_str());
        return 2;
    }
    raiseOpenFileLimit();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ninemen-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string database =
        options.database.empty() ? (folder / "games.sqlite").string() : options.database;
    std::vector<ServerProcess> servers;
    std::vector<tcp::endpoint> endpoints;
    for (int i = 0; i < options.servers; ++i) {
        servers.push_back(startServer(database));
        if (servers.back().port == 0) {
            std::fprintf(stderr, "server_load: the server did not start\n");
            return 1;
        }
        endpoints.emplace_back(net::ip::make_address("127.0.0.1"), servers.back().port);
    }
    // The servers' figures are their sum.
    const auto sum = [&](auto figure) {
        decltype(figure(servers[0].pid)) total{};
        for (const ServerProcess& server : servers)
            total += figure(server.pid);
        return total;
    };
    const long idleBytes = sum(residentBytes);

    net::io_context ioc(1);
    Tally tally;
    std::mt19937 random(1);
    std::vector<std::unique_ptr<Table>> tables;
    tables.reserve(static_cast<std::size_t>(options.games));

    // Games begin at the ramp's pace, a few each 10 ms.
    net::steady_timer ramp(ioc);
    const auto begin = Clock::now();
    std::function<void()> beginSome = [&] {
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        const auto due =
            std::min<std::size_t>(static_cast<std::size_t>(options.games),
                                  static_cast<std::size_t>(elapsed * options.ramp) + 1);
        while (tables.size() < due) {
            auto table = std::make_unique<Table>();
            table->white =
                std::make_shared<Bot>(ioc, *table, Global::WHITE, tally, options, random);
            table->black =
                std::make_shared<Bot>(ioc, *table, Global::BLACK, tally, options, random);
            const std::size_t first = tables.size() % endpoints.size();
            table->white->connect(endpoints[first]);
            table->black->connect(endpoints[(first + 1) % endpoints.size()]);
            tables.push_back(std::move(table));
        }
        if (tables.size() < static_cast<std::size_t>(options.games)) {
            ramp.expires_after(std::chrono::milliseconds(10));
            ramp.async_wait([&](beast::error_code ec) {
                if (!ec) beginSome();
            });
        }
    };
    beginSome();

    // Measures once every game has begun and a think time has passed, for `seconds`.
    struct Mark {
        Clock::time_point at;
        double serverCpu, botCpu;
        long serverBytes;
    };
    Mark start{}, end{};
    const auto mark = [&] {
        return Mark{Clock::now(), sum(cpuSeconds), ownCpuSeconds(), sum(residentBytes)};
    };
    net::steady_timer phase(ioc);
    std::function<void()> waitForAll = [&] {
        phase.expires_after(std::chrono::milliseconds(100));
        phase.async_wait([&](beast::error_code) {
            if (tally.started < options.games && Clock::now() - begin < std::chrono::seconds(120))
                return waitForAll();
            phase.expires_after(std::chrono::milliseconds(2 * options.thinkMs));
            phase.async_wait([&](beast::error_code) {
                start = mark();
                tally.measuring = true;
                phase.expires_after(std::chrono::seconds(options.seconds));
                phase.async_wait([&](beast::error_code) {
                    end = mark();
                    tally.measuring = false;
                    ioc.stop();
                });
            });
        });
    };
    waitForAll();
    ioc.run();

    const int connectionsHeld = tally.connected;
    const int serverDescriptors = sum(openDescriptors);
    for (const ServerProcess& server : servers) {
        kill(server.pid, SIGTERM);
        int status = 0;
        waitpid(server.pid, &status, 0);
    }
    const long stored = storedTurns(database);
    std::filesystem::remove_all(folder);

    const double wall = std::chrono::duration<double>(end.at - start.at).count();
    std::printf("servers                  %d on %s\n", options.servers,
                options.database.empty() ? "SQLite" : "PostgreSQL");
    std::printf("games at once            %d (begun %d, finished during the run %ld)\n",
                tally.started, options.games, tally.gamesFinished);
    std::printf("connections held         %d (the server's open descriptors %d)\n", connectionsHeld,
                serverDescriptors);
    std::printf("think time               %d ms on average\n", options.thinkMs);
    std::printf(
        "turn to the opponent     median %.2f ms, 99th percentile %.2f ms, max %.2f ms "
        "(%zu turns)\n",
        percentile(tally.latencyMs, 0.5), percentile(tally.latencyMs, 0.99),
        percentile(tally.latencyMs, 1.0), tally.latencyMs.size());
    std::printf("turns stored per second  %.0f (acknowledged in %.0f s)\n",
                static_cast<double>(tally.turnsInWindow) / wall, wall);
    std::printf("turns stored in all      %ld in the database, %ld acknowledged\n", stored,
                tally.turnsAcknowledged);
    std::printf("server memory            %.1f MB idle, %.1f MB with the games: %.1f kB a game\n",
                static_cast<double>(idleBytes) / 1e6, static_cast<double>(end.serverBytes) / 1e6,
                static_cast<double>(end.serverBytes - idleBytes) / 1e3 / tally.started);
    std::printf("server CPU               %.2f s a second (user + system)\n",
                (end.serverCpu - start.serverCpu) / wall);
    std::printf("bots' CPU                %.2f s a second (user + system)\n",
                (end.botCpu - start.botCpu) / wall);
    if (tally.refusals > 0)
        std::printf("refusals                 %ld, the last: %s\n", tally.refusals,
                    tally.lastRefusal.c_str());
    return stored >= tally.turnsAcknowledged && tally.refusals == 0 ? 0 : 1;
}
