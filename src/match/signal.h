#pragma once

#include <condition_variable>
#include <mutex>

namespace Tolvane {

// Set or not set. wait() blocks until the signal is set and leaves it not set; post() sets it.
// Posts are not counted: several posts before one wait release that wait once.
class Signal {
public:
    void post() {
        {
            std::lock_guard lock(mutex_);
            set_ = true;
        }
        changed_.notify_one();
    }

    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return set_; });
        set_ = false;
    }

    // Leaves the signal not set, dropping posts that no wait has taken. Only while no thread
    // waits on it.
    void clear() {
        std::lock_guard lock(mutex_);
        set_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace Tolvane
