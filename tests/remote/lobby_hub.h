#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "counting_random.h"
#include "remote/link.h"
#include "server/lobby.h"
#include "server/memory_store.h"

namespace Tolvane::testing {

// The server's lobby with links to it that carry each message at once, and connections that a
// test can cut and give back: the game server without its network.
class LobbyHub {
public:
    static constexpr Seconds NOW = 1'800'000'000;

    class HubLink : public Link {
    public:
        HubLink(LobbyHub& hub, int device) : hub_(hub), device_(device) {}
        void send(std::string text) override { hub_.deliver(device_, text); }
        std::vector<LinkNews> take() override { return hub_.take(device_); }

    private:
        LobbyHub& hub_;
        int device_;
    };

    // A device's link, connected.
    std::unique_ptr<Link> connect() {
        std::lock_guard lock(lock_);
        const int device = static_cast<int>(devices_.size());
        devices_.push_back({++lastConnection_, true, {{LinkNews::Kind::OPENED}}});
        return std::make_unique<HubLink>(*this, device);
    }
    // Cuts device `device`'s connection (its seat goes away) or gives it a new one.
    void cut(int device) {
        std::lock_guard lock(lock_);
        Device& d = devices_[device];
        if (!d.open) return;
        d.open = false;
        d.news.push_back({LinkNews::Kind::CLOSED});
        route(lobby_.leave(d.connection, now_));
    }
    void restore(int device) {
        std::lock_guard lock(lock_);
        Device& d = devices_[device];
        d.open = true;
        d.connection = ++lastConnection_;
        d.news.push_back({LinkNews::Kind::OPENED});
    }
    // Messages to `device` are lost on their way, while `on`, as a connection's last messages
    // are when it breaks.
    void loseMessagesTo(int device, bool on) {
        std::lock_guard lock(lock_);
        devices_[device].losing = on;
    }
    // Moves the server's time on by `time`, and tells the devices what its timer decides by
    // then: a time run out, a first turn not made.
    void passTime(Millis time) {
        std::lock_guard lock(lock_);
        now_ += time;
        route(lobby_.tick(now_));
    }
    // What the server stored of game `code`.
    GameRecord stored(const std::string& code) {
        std::lock_guard lock(lock_);
        for (GameRecord& record : store_.loadAll())
            if (record.code == code) return record;
        return {};
    }

private:
    struct Device {
        ConnectionId connection;
        bool open;
        std::vector<LinkNews> news;
        bool losing = false;
    };

    void deliver(int device, const std::string& text) {
        std::lock_guard lock(lock_);
        if (!devices_[device].open) return;
        route(lobby_.receive(devices_[device].connection, text, now_));
    }
    std::vector<LinkNews> take(int device) {
        std::lock_guard lock(lock_);
        return std::exchange(devices_[device].news, {});
    }
    void route(const std::vector<Delivery>& deliveries) {
        for (const Delivery& delivery : deliveries)
            for (Device& d : devices_)
                if (d.open && d.connection == delivery.to && !d.losing)
                    d.news.push_back({LinkNews::Kind::MESSAGE, delivery.text});
    }

    std::mutex lock_;  // the test's thread and the links' callers
    MemoryStore store_;
    CountingRandom random_;
    Lobby lobby_{store_, random_};
    std::vector<Device> devices_;
    ConnectionId lastConnection_ = 0;
    Instant now_{std::chrono::seconds(NOW)};  // the server's time, which only passTime moves
};

}  // namespace Tolvane::testing
