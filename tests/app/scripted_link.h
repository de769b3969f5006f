#pragma once

#include <string>
#include <utility>
#include <vector>

#include "remote/link.h"

namespace Tolvane::testing {

// A server that says only what the test writes into `news`, and hears nothing the device sends.
class ScriptedLink final : public Link {
public:
    explicit ScriptedLink(std::vector<LinkNews>& news) : news_(news) {}
    void send(std::string) override {}
    std::vector<LinkNews> take() override { return std::exchange(news_, {}); }

private:
    std::vector<LinkNews>& news_;
};

}  // namespace Tolvane::testing
