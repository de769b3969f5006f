// The desktop's link to a server with a certificate (wss://): it plays when the certificate is
// one the system trusts and names the host typed, and never opens otherwise.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "friend_play.h"
#include "remote/friend_match.h"
#include "remote/websocket_link.h"
#include "self_signed.h"
#include "server_process.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;

// Whether `link` says it has connected within `patience`.
bool opensWithin(WebSocketLink& link, std::chrono::seconds patience) {
    for (const auto end = std::chrono::steady_clock::now() + patience;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms))
        for (const LinkNews& news : link.take())
            if (news.kind == LinkNews::Kind::OPENED) return true;
    return false;
}

// A ninemen-server with its own self-signed certificate for 127.0.0.1, and a second certificate
// of the same kind that it does not use.
class SecureLink : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_);
        testing::writeSelfSigned(cert_, folder_ / "key.pem");
        testing::writeSelfSigned(stranger_, folder_ / "stranger-key.pem");
        server_ = std::make_unique<testing::ServerProcess>(
            folder_ / "games.sqlite", port_,
            std::vector<std::string>{"--cert", cert_.string(), "--key",
                                     (folder_ / "key.pem").string()});
    }
    void TearDown() override {
        server_.reset();
        std::filesystem::remove_all(folder_);
    }
    // The certificate authorities a new link trusts, as OpenSSL reads them for the system's.
    static void trust(const std::filesystem::path& certificate) {
        setenv("SSL_CERT_FILE", certificate.c_str(), 1);
    }

    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("ninemen-tls-" + std::to_string(getpid()));
    const std::filesystem::path cert_ = folder_ / "cert.pem";
    const std::filesystem::path stranger_ = folder_ / "stranger.pem";
    const unsigned short port_ = testing::freePort();
    std::unique_ptr<testing::ServerProcess> server_;
};

TEST_F(SecureLink, TwoDevicesPlayAGameOverTlsWithACertificateTheyTrust) {
    ASSERT_TRUE(WebSocketLink::supportsTls());
    trust(cert_);
    const ServerAddress address{"127.0.0.1", port_, true};
    FriendMatch white(RemoteGame::creating(protocol::SideChoice::WHITE),
                      std::make_unique<WebSocketLink>(address));
    const std::string code = testing::awaitSeat(white, 20s);
    ASSERT_FALSE(code.empty());
    FriendMatch black(RemoteGame::joining(code), std::make_unique<WebSocketLink>(address));
    testing::FriendPlay play;
    play.resignAfter = 8;
    ASSERT_TRUE(testing::playToTheEnd(white, black, play));
    EXPECT_EQ(white.remote().stored(), black.remote().stored());
    EXPECT_GE(white.remote().stored().size(), 8u);
}

TEST_F(SecureLink, ALinkNeverOpensToACertificateItCannotTrust) {
    struct Case {
        const char* what;
        bool trustServers;  // else only the stranger's certificate
        const char* host;
    };
    const Case cases[] = {
        {"a certificate no authority it trusts signed", false, "127.0.0.1"},
        {"a certificate for another name", true, "localhost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trust(c.trustServers ? cert_ : stranger_);
        WebSocketLink link({c.host, port_, true});
        // Several attempts: the first after a quarter of a second, then half a second, ...
        EXPECT_FALSE(opensWithin(link, 2s));
    }
    // The same link with the server's certificate trusted opens: the refusals were the checks'.
    trust(cert_);
    WebSocketLink link({"127.0.0.1", port_, true});
    EXPECT_TRUE(opensWithin(link, 20s));
}

}  // namespace
}  // namespace Tolvane
