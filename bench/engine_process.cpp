/*
 * Two pipes link the caller to a forked engine: commands leave through to_, replies come back
 * through from_. The constructor sets up both, and newGame and play then go through ask, which
 * blocks until a whole reply line is read, so commands and answers stay in step. A reply of the
 * wrong form becomes a std::runtime_error that quotes it.
 */
#include "engine_process.h"

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <sstream>
#include <stdexcept>

namespace Tolvane {

EngineProcess::EngineProcess(const std::string& path) : path_(path) {
    // An engine that dies must show as an error of its answer, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    if (access(path.c_str(), X_OK) != 0) throw std::runtime_error("no engine at " + path);
    int in[2];   // the engine's stdin
    int out[2];  // its stdout
    if (pipe(in) != 0) throw std::runtime_error("no pipe for " + path);
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("no pipe for " + path);
    }
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start " + path);
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        // _exit leaves alone the stdio buffers copied from the parent, which exit would flush a
        // second time. The parent learns of a failed execl only when ask throws.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this write end, from_ would not reach its end when the engine dies,
    // and ask would wait forever.
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
    if (to_ == nullptr || from_ == nullptr) throw std::runtime_error("no stream for " + path);
}

EngineProcess::~EngineProcess() {
    if (to_ != nullptr) {
        std::fputs("quit\n", to_);
        // Closing flushes the quit line, so it has to come before waitpid, or both processes would
        // wait for each other.
        std::fclose(to_);
    }
    if (from_ != nullptr) std::fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

std::string EngineProcess::ask(const std::string& command) {
    // Without the flush the command could stay in the buffer while both sides wait to read.
    if (std::fputs((command + "\n").c_str(), to_) < 0 || std::fflush(to_) != 0)
        throw std::runtime_error(path_ + " does not listen to: " + command);
    std::string line;
    for (int c = std::fgetc(from_); c != '\n'; c = std::fgetc(from_)) {
        if (c == EOF) throw std::runtime_error(path_ + " did not answer: " + command);
        line += static_cast<char>(c);
    }
    return line;
}

void EngineProcess::newGame(std::uint32_t seed, bool tables) {
    const std::string command = "new " + std::to_string(seed) + (tables ? "" : " notables");
    if (const std::string reply = ask(command); reply != "ready")
        throw std::runtime_error(path_ + " answered '" + reply + "' to: " + command);
}

EngineProcess::Turn EngineProcess::play(std::int64_t code, int strength, double factor) {
    std::ostringstream command;
    command << "go " << code << ' ' << strength << ' ' << factor;
    const std::string reply = ask(command.str());
    std::istringstream in(reply);
    std::string word;
    Turn turn;
    if (!(in >> word >> turn.next >> turn.depth >> turn.milliseconds >> turn.states) ||
        word != "turn")
        throw std::runtime_error(path_ + " answered '" + reply + "' to: " + command.str());
    return turn;
}

}  // namespace Tolvane
