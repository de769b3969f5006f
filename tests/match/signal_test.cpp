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

    std::atomic<bool> waiting{false};
    std::atomic<bool> released{false};
    std::thread waiter([&] {
        waiting = true;
        signal.wait();
        released = true;
    });
    // The waiter has started and is at its wait: a positive event, so that the time the
    // thread takes to start is not part of the watch below.
    while (!waiting)
        std::this_thread::yield();

    // A second wait must block until the next post. Only the absence of its return can be
    // checked, and only for a bounded time: 200 ms. A counting signal would let the waiter
    // return as soon as it runs, after one lock of a mutex that nobody else holds; a runnable
    // thread waits for a processor about one time slice (a few milliseconds) per thread ahead
    // of it, so the bound leaves a margin of dozens of competing threads per processor.
    const auto end = std::chrono::steady_clock::now() + 200ms;
    while (std::chrono::steady_clock::now() < end && !released)
        std::this_thread::sleep_for(2ms);
    EXPECT_FALSE(released) << "the earlier posts were counted";

    // The next post releases it: a positive event, waited for by the join.
    signal.post();
    waiter.join();
    EXPECT_TRUE(released);
}

}  // namespace
}  // namespace Tolvane
