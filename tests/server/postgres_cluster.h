#pragma once

// A PostgreSQL of the tests' own: one cluster per test process, made by Debian's initdb in a
// temporary folder at the first test that asks for it, listening on 127.0.0.1 alone at a free
// port (and on a socket in that folder), and stopped and removed when the tests end. Each test
// takes a fresh database of it.

#include <string>
#include <vector>

namespace Tolvane::testing {

class PostgresCluster {
public:
    // The process's cluster, started on the first call.
    static PostgresCluster& get();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // False, with the reason in error(), when PostgreSQL is missing or would not start.
    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // A new empty database, by its libpq URI; empty, and the test failed, when it could not be
    // made.
    std::string freshDatabase();
    // The URI of a database of this cluster, made or not.
    std::string uri(const std::string& database) const;
    void stop();

private:
    PostgresCluster();
    // Runs the program of PostgreSQL's `bin` with `args`, as the cluster's owner; its output goes
    // to the folder's log. True when it exited with 0.
    bool runAsOwner(const std::string& program, const std::vector<std::string>& args) const;

    std::string bin_;     // /usr/lib/postgresql/<version>/bin
    std::string folder_;  // the data, the socket and the log
    int port_ = 0;
    int databases_ = 0;
    bool running_ = false;
    std::string error_;
};

}  // namespace Tolvane::testing
