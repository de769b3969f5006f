#pragma once

#include <sys/types.h>
#include <cstdint>
#include <cstdio>
#include <string>

// An engine built from an earlier commit (bench/engine.cpp, bench/build-baseline.sh), run as a
// child process and spoken to over its stdin and stdout, one line each way per command.
namespace Tolvane {

class EngineProcess {
public:
    // One computer turn as the engine answered it.
    struct Turn {
        std::int64_t next = 0;  // the successor's code
        int depth = 0;          // the deepest finished search's limit, 0 for none
        double milliseconds = 0;
        std::uint64_t states = 0;
    };

    // Starts the engine at `path`; throws std::runtime_error when it cannot.
    explicit EngineProcess(const std::string& path);
    // Asks it to quit, and waits for it.
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // A new game, whose agent is seeded with `seed` and reads the endgame tables as the game
    // does, or, without `tables`, none.
    void newGame(std::uint32_t seed, bool tables = true);
    // The turn for `code` at `strength` with `factor` times its budget. Throws
    // std::runtime_error when the engine answers otherwise, or not at all.
    Turn play(std::int64_t code, int strength, double factor);

    const std::string& path() const { return path_; }

private:
    // Sends `command` and gives the line that answers it.
    std::string ask(const std::string& command);

    std::string path_;
    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
};

}  // namespace Tolvane
