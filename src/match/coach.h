#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "ai/advisor.h"
#include "rules/notation.h"
#include "rules/state.h"

namespace Tolvane {

// The match's teacher: one thread that finds hints and judges the people's turns with the
// strongest search, out of the way of the event thread and of the computer's own search.
// A hint comes before any judging; neither searches while the computer does (hold), so the
// computer keeps its depth and its pace. Results go to the callbacks, from the coach's thread,
// with no lock of the coach held.
class Coach {
public:
    // The hint for a position, asked for with `ticket`.
    using HintDone = std::function<void(std::uint64_t ticket, const Advisor::Advice& advice)>;
    // The mark of the turn `index` of the match, which began at `start` and played `turn`.
    using MarkDone =
        std::function<void(int index, const State& start, const Turn& turn, Advisor::Mark mark)>;

    // `fixedDepth` as for Advisor.
    Coach(HintDone hintDone, MarkDone markDone, int fixedDepth = 0);
    // Ends a search under way at once and joins the thread.
    ~Coach();
    Coach(const Coach&) = delete;
    Coach& operator=(const Coach&) = delete;

    // Asks for the best turn of `position`; a hint asked for before and not yet given is
    // dropped.
    void askHint(const State& position, std::uint64_t ticket);
    // Drops a hint asked for and not yet given.
    void dropHint();
    // Queues the judging of a turn played.
    void judge(int index, const State& start, const Turn& turn);
    // Drops the judging of every turn from `index` on, as a take-back removes them.
    void dropFrom(int index);
    // The computer starts its search: the coach's ends at once and none starts until release.
    void hold();
    void release();

private:
    struct HintJob {
        State position;
        std::uint64_t ticket;
    };
    struct JudgeJob {
        int index;
        State start;
        Turn turn;
    };

    void run();
    // Ends the search under way, if any; the caller holds lock_.
    void interrupt() { advisor_.stop(); }

    Advisor advisor_;
    HintDone hintDone_;
    MarkDone markDone_;
    // Guards the jobs and the flags; never held while searching or calling back.
    std::mutex lock_;
    std::condition_variable wake_;  // a job, a release, or leaving
    std::optional<HintJob> hint_;
    std::deque<JudgeJob> judging_;
    bool held_ = false;
    bool leaving_ = false;
    std::thread thread_;  // last, so that it starts with everything above in place
};

}  // namespace Tolvane
