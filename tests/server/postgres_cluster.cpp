/*
 * Starts a throwaway PostgreSQL for the test process and hands out databases in it. The
 * constructor looks for the tools, makes a folder, runs initdb and then pg_ctl; a step that fails
 * leaves its reason in error_, which ready() reads. Both tools run through runAsOwner, which
 * changes user when the process is root. stop() is reached from googletest's teardown and again
 * from the destructor, where the second call finds nothing left to do.
 */
#include "postgres_cluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Tolvane::testing {

namespace {

// The user the cluster runs as, when the tests run as root: PostgreSQL refuses root.
constexpr const char* UNPRIVILEGED = "nobody";
constexpr const char* SUPERUSER = "ninemen";

// The newest PostgreSQL that Debian installed; empty for none.
std::string findBin() {
    std::vector<std::filesystem::path> found;
    // With an error code given, a missing folder yields an empty range instead of an exception, so
    // the result is simply "none found".
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
        if (std::filesystem::exists(entry.path() / "bin" / "initdb") &&
            std::filesystem::exists(entry.path() / "bin" / "pg_ctl"))
            found.push_back(entry.path() / "bin");
    // Versions as numbers: 9.6 before 15.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // The entries end in "bin", so the version is the name of the folder above: "15" for
        // /usr/lib/postgresql/15/bin.
        return std::atof(a.parent_path().filename().c_str()) <
               std::atof(b.parent_path().filename().c_str());
    });
    return found.empty() ? std::string() : found.back().string();
}

// A TCP port of 127.0.0.1 that no one listens on now.
int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // The port in the zeroed address is 0, which asks the kernel to pick a free one; getsockname
    // then reads which it was. When either call fails the result stays 0.
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

// Stops the cluster when the tests end, should one have started.
class StopAtEnd : public ::testing::Environment {
public:
    void TearDown() override {
        if (cluster != nullptr) cluster->stop();
    }
    // Null until get() is first called, so a run whose tests need no database neither starts a
    // cluster nor stops one.
    static inline PostgresCluster* cluster = nullptr;
};

// Registered while statics are initialised, since googletest wants its environments before the
// tests run. Googletest takes ownership of the object and deletes it.
[[maybe_unused]] const ::testing::Environment* const STOPPER =
    ::testing::AddGlobalTestEnvironment(new StopAtEnd);

}  // namespace

PostgresCluster& PostgresCluster::get() {
    static PostgresCluster cluster;
    StopAtEnd::cluster = &cluster;
    return cluster;
}

PostgresCluster::PostgresCluster() {
    bin_ = findBin();
    if (bin_.empty()) {
        error_ =
            "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb): "
            "scripts/install-deps.sh installs it";
        return;
    }
    char folder[] = "/tmp/ninemen-pg-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        error_ = "cannot make a temporary folder for PostgreSQL";
        return;
    }
    folder_ = folder;
    // mkdtemp makes the folder for its creator alone, so as root it must be handed over before the
    // unprivileged user can write in it.
    if (geteuid() == 0) {
        const passwd* owner = getpwnam(UNPRIVILEGED);
        if (owner == nullptr || chown(folder_.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
            error_ = std::string("cannot give the PostgreSQL folder to ") + UNPRIVILEGED;
            return;
        }
    }
    if (!runAsOwner("initdb", {"-D", folder_ + "/data", "-A", "trust", "-U", SUPERUSER, "--no-sync",
                               "-E", "UTF8", "--locale=C.UTF-8"})) {
        error_ = "initdb failed; see " + folder_ + "/tool.log";
        return;
    }
    // A port taken between the look and the start is tried again with another.
    for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
        port_ = freePort();
        // With -w, pg_ctl returns once the server is up or 30 seconds have passed, so running_
        // means that clients can connect.
        running_ = runAsOwner(
            "pg_ctl", {"-D", folder_ + "/data", "-l", folder_ + "/log", "-w", "-t", "30", "-o",
                       "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " +
                           folder_ + " -c max_connections=200",
                       "start"});
    }
    if (!running_) error_ = "PostgreSQL would not start; see " + folder_ + "/log and tool.log";
}

PostgresCluster::~PostgresCluster() {
    stop();
}

void PostgresCluster::stop() {
    // An immediate stop skips the orderly shutdown, whose work would be wasted on data about to be
    // deleted.
    if (running_) runAsOwner("pg_ctl", {"-D", folder_ + "/data", "-m", "immediate", "-w", "stop"});
    running_ = false;
    // Kept where it failed, for its log.
    if (!folder_.empty() && error_.empty()) std::filesystem::remove_all(folder_);
    // An empty folder_ marks the cluster as dealt with, so a later call removes nothing.
    folder_.clear();
}

bool PostgresCluster::runAsOwner(const std::string& program,
                                 const std::vector<std::string>& args) const {
    std::vector<std::string> line;
    if (geteuid() == 0) line = {"/usr/sbin/runuser", "-u", UNPRIVILEGED, "--"};
    line.push_back(bin_ + "/" + program);
    line.insert(line.end(), args.begin(), args.end());
    // These pointers lead into the strings of `line`, which must not change or grow from here
    // until execv.
    std::vector<char*> argv;
    for (std::string& arg : line)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string log = folder_ + "/tool.log";
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // The folder: runuser keeps the working folder, which the owner may not read.
        if (chdir(folder_.c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        // Reached when execv failed. _exit leaves out the static destructors, which in this child
        // would include the parent's cluster and stop it.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A program killed by a signal counts as failed too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string PostgresCluster::uri(const std::string& database) const {
    return std::string("postgresql://") + SUPERUSER + "@127.0.0.1:" + std::to_string(port_) + "/" +
           database;
}

std::string PostgresCluster::freshDatabase() {
    if (!ready()) return {};
    // The counter goes up even when the creation fails, so a name is not tried twice: process 4711
    // asks for test_4711_1, then test_4711_2.
    const std::string name =
        "test_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    PGconn* db = PQconnectdb(uri("postgres").c_str());
    PGresult* made = PQexec(db, ("CREATE DATABASE " + name).c_str());
    // A failed connection ends up here as well: PQexec then gives a null result, whose status is a
    // fatal error.
    const bool done = PQresultStatus(made) == PGRES_COMMAND_OK;
    if (!done) ADD_FAILURE() << "CREATE DATABASE " << name << ": " << PQerrorMessage(db);
    PQclear(made);
    PQfinish(db);
    return done ? uri(name) : std::string();
}

}  // namespace Tolvane::testing
