// The signal that hands turns and clicks between threads: set or not set, posts not counted.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "match/signal.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;

TEST(Signal, SeveralPostsReleaseOneWait) {
    Signal signal;
    signal.post();
    signal.post();
    signal.post();
    signal.wait();  // the posts made before it are kept

    std::atomic<bool> released{false};
    std::thread waiter([&] {
        signal.wait();
        released = true;
    });
    // A second wait must block until the next post. That it does not return can only be
    // watched for a while; a counting signal releases it at once.
    const auto end = std::chrono::steady_clock::now() + 200ms;
    while (std::chrono::steady_clock::now() < end) {
        EXPECT_FALSE(released) << "the earlier posts were counted";
        std::this_thread::sleep_for(2ms);
    }
    signal.post();
    waiter.join();
    EXPECT_TRUE(released);
}

}  // namespace
}  // namespace Tolvane
