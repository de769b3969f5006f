#pragma once

// Two friends' matches played against each other to the end: each device's person plays the
// turns that a quick computer chooses for it, as a person at the mouse would, and the test's
// thread is both devices' event thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "ai/agent.h"
#include "protocol/client_message.h"
#include "remote/friend_match.h"
#include "rules/global.h"

namespace Tolvane::testing {

struct FriendPlay {
    // Called on every round of polling with the number of turns played so far.
    std::function<void(int turns)> eachRound = [](int) {};
    int resignAfter = 60;  // turns, when the game has not ended by then: White resigns
    std::chrono::seconds patience{20};
};

// Polls `creator` until it holds a seat, and returns the game's code.
inline std::string awaitSeat(FriendMatch& creator, std::chrono::seconds patience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!creator.remote().seated() && std::chrono::steady_clock::now() < end) {
        creator.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return creator.remote().code();
}

// Plays until both devices know the game is over; false when it did not end in time.
inline bool playToTheEnd(FriendMatch& a, FriendMatch& b, const FriendPlay& play = {}) {
    Agent agent;
    int reached = -1;
    std::size_t requested[2] = {0, 0};  // the turn count at which each device last played
    FriendMatch* devices[2] = {&a, &b};
    const auto end = std::chrono::steady_clock::now() + play.patience;
    while (std::chrono::steady_clock::now() < end) {
        for (FriendMatch* m : devices)
            m->poll();
        play.eachRound(reached);
        if (a.remote().over() && b.remote().over()) return true;
        for (int i = 0; i < 2; ++i) {
            FriendMatch& m = *devices[i];
            if (!m.game() || m.remote().over() || m.remote().pending()) continue;
            const MatchView view = m.game()->view();
            const std::size_t stored = m.remote().stored().size();
            if (view.played.size() != stored || view.state.getTurn() != m.remote().side() ||
                view.winner || (requested[i] == stored + 1))
                continue;
            reached = std::max(reached, static_cast<int>(stored));
            if (reached >= play.resignAfter && m.remote().side() == Side::White) {
                m.resign();
            } else {
                m.game()->playWholeTurn(agent.chooseMove(view.state, 1));
            }
            requested[i] = stored + 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (FriendMatch* m : devices)
        ADD_FAILURE() << "not over: " << m->status() << "; stored " << m->remote().stored().size()
                      << ", shown " << (m->game() ? m->game()->view().played.size() : 0)
                      << ", reached " << reached;
    return false;
}

}  // namespace Tolvane::testing
