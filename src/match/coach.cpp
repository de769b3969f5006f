#include "match/coach.h"

#include <algorithm>
#include <utility>

namespace Tolvane {

Coach::Coach(HintDone hintDone, MarkDone markDone, int fixedDepth)
    : advisor_(fixedDepth, &EndgameTables::shared()),
      hintDone_(std::move(hintDone)),
      markDone_(std::move(markDone)),
      thread_(&Coach::run, this) {}

Coach::~Coach() {
    {
        std::lock_guard lock(lock_);
        leaving_ = true;
        interrupt();
    }
    wake_.notify_all();
    thread_.join();
}

void Coach::askHint(const State& position, std::uint64_t ticket) {
    {
        std::lock_guard lock(lock_);
        hint_ = HintJob{position, ticket};
        interrupt();  // a hint goes first, and a newer one replaces an older
    }
    wake_.notify_all();
}

void Coach::dropHint() {
    std::lock_guard lock(lock_);
    hint_.reset();
}

void Coach::judge(int index, const State& start, const Turn& turn) {
    {
        std::lock_guard lock(lock_);
        judging_.push_back({index, start, turn});
    }
    wake_.notify_all();
}

void Coach::dropFrom(int index) {
    std::lock_guard lock(lock_);
    std::erase_if(judging_, [index](const JudgeJob& job) { return job.index >= index; });
    // The turn under judgment may be among them; its mark is refused when it comes.
}

void Coach::hold() {
    std::lock_guard lock(lock_);
    held_ = true;
    interrupt();
}

void Coach::release() {
    {
        std::lock_guard lock(lock_);
        held_ = false;
    }
    wake_.notify_all();
}

void Coach::run() {
    std::unique_lock lock(lock_);
    while (true) {
        wake_.wait(lock, [this] { return leaving_ || (!held_ && (hint_ || !judging_.empty())); });
        if (leaving_) return;
        // Resumed under the lock: an interruption from here on ends the search that follows.
        advisor_.resume();
        if (hint_) {
            const HintJob job = *hint_;
            lock.unlock();
            const std::optional<Advisor::Advice> advice = advisor_.best(job.position);
            lock.lock();
            // Given only if no newer hint was asked for meanwhile, nor this one dropped.
            if (!advice || !hint_ || hint_->ticket != job.ticket) continue;
            hint_.reset();
            lock.unlock();
            hintDone_(job.ticket, *advice);
        } else {
            const JudgeJob job = judging_.front();
            lock.unlock();
            const std::optional<Advisor::Mark> mark = advisor_.judge(job.start, job.turn);
            lock.lock();
            // An interrupted judgment starts again once the coach may search; a dropped one
            // is gone.
            if (!mark) continue;
            const auto same = [&job](const JudgeJob& queued) {
                return queued.index == job.index && queued.start == job.start &&
                       queued.turn == job.turn;
            };
            if (judging_.empty() || !same(judging_.front())) continue;
            judging_.pop_front();
            lock.unlock();
            markDone_(job.index, job.start, job.turn, *mark);
        }
        lock.lock();
    }
}

}  // namespace Tolvane
