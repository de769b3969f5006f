#include "app/web_friends.h"

#include <emscripten.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "remote/link.h"

namespace Tolvane {

namespace {

// The page's socket (window.ninemenLink in index.html), which connects again by itself after
// each loss, with growing pauses. One at a time; the browser's main thread only. What the page
// defines is named in brackets, which the closure compiler leaves as written.
EM_JS(void, ninemen_link_open, (), { window['ninemenLink']['open'](); });
EM_JS(void, ninemen_link_send, (const char* text),
      { window['ninemenLink']['send'](UTF8ToString(text)); });
EM_JS(void, ninemen_link_close, (), { window['ninemenLink']['close'](); });
// Opens the page's panel for creating or joining a game.
EM_JS(void, ninemen_open_friend_panel, (), { window['ninemenOpenFriendPanel'](); });

// The link to the server that serves the page: the browser runs everything on one thread, so
// the socket's news waits here, unlocked, until the next tick takes it.
class PageLink final : public Link {
public:
    PageLink() {
        current_ = this;
        ninemen_link_open();
    }
    ~PageLink() override {
        ninemen_link_close();
        current_ = nullptr;
    }
    void send(std::string text) override { ninemen_link_send(text.c_str()); }
    std::vector<LinkNews> take() override { return std::exchange(news_, {}); }

    // The socket's news, from the page; dropped once no link is open.
    static void hear(LinkNews news) {
        if (current_) current_->news_.push_back(std::move(news));
    }

private:
    static inline PageLink* current_ = nullptr;
    std::vector<LinkNews> news_;
};

}  // namespace

FriendService webFriendService() {
    FriendService service;
    service.connect = [](const ServerAddress&) -> std::unique_ptr<Link> {
        return std::make_unique<PageLink>();
    };
    service.choose = [] { ninemen_open_friend_panel(); };
    service.secure = true;  // the page's own server, wss:// under HTTPS
    return service;
}

}  // namespace Tolvane

// The page's socket reports here: 0 connected, 1 a message `text`, 2 the connection lost.
extern "C" EMSCRIPTEN_KEEPALIVE void ninemen_link_news(int kind, const char* text) {
    using Tolvane::LinkNews;
    const LinkNews::Kind kinds[] = {LinkNews::Kind::OPENED, LinkNews::Kind::MESSAGE,
                                    LinkNews::Kind::CLOSED};
    if (kind < 0 || kind > 2) return;
    Tolvane::PageLink::hear({kinds[kind], text ? text : ""});
}
