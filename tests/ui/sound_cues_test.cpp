// The sounds of a match's frames: which sound each frame asks for, at which moment of the turn's
// motion, with the clock given; what a take-back and the sound switch stop.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "rules/global.h"
#include "ui/motion.h"
#include "ui/sound_cues.h"

namespace Tolvane {
namespace {

using namespace std::chrono_literals;
constexpr Side BLACK = Side::Black;
constexpr Side WHITE = Side::White;
// Holds no value. It is spelled out where a later field of Step has to be given by position, and
// it also stands for a match without a person's side.
constexpr std::optional<Side> NO_SIDE;
using std::chrono::milliseconds;

// The clock is read just once. Every frame's time is an offset from this point, so no test waits
// and the moments are exact to the millisecond.
const Motion::Clock::time_point T0 = Motion::Clock::now();

// One frame of a sequence: at `at`, the match's last change (the one before, if none), whether
// it is decided and whether sound is on; and what the frame must ask for.
struct Step {
    milliseconds at;
    // An empty {} in this place gives an empty optional, not a default BoardChange, so the earlier
    // change goes on. Only the change carries over this way: winner, soundOn and jump return to
    // their defaults unless a step gives them again.
    std::optional<BoardChange> change = std::nullopt;
    // Left empty, this is a claim too: a step that gives only its time expects silence.
    std::vector<Sound> starts = {};
    bool stops = false;
    std::optional<Side> winner = std::nullopt;
    bool soundOn = true;
    bool jump = false;  // a key or click has jumped the motion to its end before this frame
};

struct Sequence {
    std::string name;
    // Handed to each frame of the sequence; it decides which phrase ends the match.
    std::optional<Side> personSide;
    std::vector<Step> steps;
};

std::string named(Sound sound) {
    // Indexed by the enumerator's value, so the names must keep the order of Sound and cover each
    // kind that listed() walks through.
    constexpr const char* NAMES[]{"knock", "mill", "removal", "win", "loss", "end"};
    return NAMES[static_cast<int>(sound)];
}

// Puts cues into words so that a failure shows the sounds by name. They are listed in the order of
// Sound's values, so the order in which a step names its sounds does not matter; a stop alone
// gives "stop;".
std::string listed(const Cues& cues) {
    std::string list = cues.stop ? "stop;" : "";
    for (int s = 0; s < SOUND_KINDS; ++s)
        if (cues.starts(static_cast<Sound>(s))) list += named(static_cast<Sound>(s)) + ";";
    return list;
}

// Plays the frames of `sequence` through a motion and the cues, as the match screen does.
void expectCues(const Sequence& sequence) {
    SCOPED_TRACE(sequence.name);
    // Motion and cues are new for each sequence but live through all its frames, since what a
    // frame asks for depends on the frames before it.
    Motion motion;
    SoundCues sounds;
    BoardChange change;
    for (const Step& step : sequence.steps) {
        SCOPED_TRACE("frame at " + std::to_string(step.at.count()) + " ms");
        if (step.change) change = *step.change;
        const auto now = T0 + step.at;
        // The order matters: the motion takes up the change first, a jump then ends that very
        // motion, and only afterwards is the frame read for the cues. Following the same change
        // again in later frames does not restart it.
        motion.follow(change, now);
        if (step.jump) motion.finish();
        const Cues cues =
            sounds.hear({change, motion.at(now), step.winner, sequence.personSide, step.soundOn});
        Cues expected;
        expected.stop = step.stops;
        for (Sound s : step.starts)
            expected.add(s);
        EXPECT_EQ(listed(cues), listed(expected));
    }
}

// Changes as the match records them: serial, side, from, to, removed, by a person, mill.
constexpr BoardChange PERSON_PLACES{1, WHITE, -1, 4, -1, true, false};
constexpr BoardChange COMPUTER_STEPS{1, BLACK, 3, 4, -1, false, false};
constexpr BoardChange PERSON_STEPS{1, WHITE, 3, 4, -1, true, false};
constexpr BoardChange COMPUTER_MILL_AND_REMOVAL{1, BLACK, 3, 4, 9, false, true};
constexpr BoardChange PERSON_CLOSES_MILL{1, WHITE, -1, 4, -1, true, true};
// Repeats the placement of PERSON_CLOSES_MILL, mill included, under a new serial and with a
// removed piece. The mill flag is therefore true in both changes although the mill closed once.
constexpr BoardChange PERSON_REMOVES{2, WHITE, -1, 4, 9, true, true};
// Only the serial is set, so no piece moves. It has to differ from the serial before it, 1 in
// these sequences, to count as a new change.
constexpr BoardChange TAKEN_BACK{2};

constexpr auto GROWN = PLACEMENT_GROWTH;
constexpr auto SLID = COMPUTER_SLIDE;
// The removed piece shrinks only after the step has arrived, hence the sum. It fits the computer's
// step alone; a person's later removal is timed from its own click.
constexpr auto GONE = COMPUTER_SLIDE + REMOVAL_SHRINK;

// Frames 1 ms before a moment show that nothing sounds early, and the silent frames after it show
// that nothing sounds twice.
TEST(SoundCues, EachSoundAtItsMomentOfTheMotionOnce) {
    const std::vector<Sequence> sequences{
        {"a placement knocks when it has grown",
         WHITE,
         {{0ms, PERSON_PLACES},
          {GROWN / 2},
          {GROWN - 1ms},
          {GROWN, {}, {Sound::KNOCK}},
          {GROWN + 16ms},
          {1s}}},
        {"a person's step knocks when it arrives",
         WHITE,
         {{0ms, PERSON_STEPS}, {PERSON_SLIDE - 1ms}, {PERSON_SLIDE, {}, {Sound::KNOCK}}}},
        {"the computer's slower step knocks at its end",
         WHITE,
         {{0ms, COMPUTER_STEPS},
          {PERSON_SLIDE},
          {SLID - 1ms},
          {SLID + 5ms, {}, {Sound::KNOCK}},
          {SLID + 30ms}}},
        {"a closed mill rings instead of a knock, the removed piece sounds once it has gone",
         WHITE,
         {{0ms, COMPUTER_MILL_AND_REMOVAL},
          {SLID, {}, {Sound::MILL}},
          {SLID + REMOVAL_SHRINK / 2},
          {GONE - 1ms},
          {GONE, {}, {Sound::REMOVAL}},
          {GONE + 1s}}},
        {"a person's mill rings on arrival; the removal clicked later is not a second mill",
         WHITE,
         {{0ms, PERSON_CLOSES_MILL},
          {GROWN, {}, {Sound::MILL}},
          {700ms, PERSON_REMOVES},
          {700ms + REMOVAL_SHRINK / 2},
          {700ms + REMOVAL_SHRINK, {}, {Sound::REMOVAL}},
          {2s}}},
        {"a frame late for its moment still sounds it",
         WHITE,
         {{0ms, COMPUTER_MILL_AND_REMOVAL}, {2s, {}, {Sound::MILL, Sound::REMOVAL}}}},
        {"a motion jumped to its end sounds at the next frame, once",
         WHITE,
         {{0ms, COMPUTER_STEPS},
          {10ms},
          {20ms, {}, {Sound::KNOCK}, false, NO_SIDE, true, true},
          {SLID, {}}}},
        {"the first frame of a match asks for nothing", WHITE, {{0ms}, {1s}}},
    };
    for (const Sequence& sequence : sequences)
        expectCues(sequence);
}

TEST(SoundCues, TheEndOfTheMatchPhraseFollowsTheLastSound) {
    // The winning turn: Black's step closes a mill and removes White's third piece.
    const auto decided = [](std::optional<Side> personSide, Sound phrase) {
        // The winner is given from the first frame on, while the piece is still sliding, yet the
        // phrase is due only at GONE, together with the removal.
        return Sequence{"person plays " + std::string(personSide ? nameOf(*personSide) : "none"),
                        personSide,
                        {{0ms, COMPUTER_MILL_AND_REMOVAL, {}, false, BLACK},
                         {SLID, {}, {Sound::MILL}, false, BLACK},
                         {GONE, {}, {Sound::REMOVAL, phrase}, false, BLACK},
                         {GONE + 1s, {}, {}, false, BLACK}}};
    };
    // Black wins in all three calls and the change stays the same, so the person's side alone
    // makes the difference: White loses, Black wins, and with no side the neutral end sounds.
    expectCues(decided(WHITE, Sound::LOSS));
    expectCues(decided(BLACK, Sound::WIN));
    expectCues(decided(NO_SIDE, Sound::END));
}

TEST(SoundCues, ATakeBackStopsWhatPlaysAndSoundsNothingOfItself) {
    expectCues({"taken back while the mill rings",
                WHITE,
                {{0ms, PERSON_CLOSES_MILL},
                 {GROWN, {}, {Sound::MILL}},
                 {GROWN + 50ms, TAKEN_BACK, {}, true},
                 {1s}}});
    // The stop is expected even though no sound has started yet.
    expectCues({"taken back before the piece has landed: it never sounds",
                WHITE,
                {{0ms, PERSON_PLACES}, {GROWN / 2, TAKEN_BACK, {}, true}, {1s}}});
    // Serial 3 repeats the points 3 to 4 but counts as a new turn. It is a person's this time, so
    // it lands after PERSON_SLIDE, and the phrase given at SLID does not keep the second one from
    // sounding.
    expectCues({"a decided match taken back, then decided again: the phrase again",
                BLACK,
                {{0ms, COMPUTER_STEPS, {}, false, BLACK},
                 {SLID, {}, {Sound::KNOCK, Sound::WIN}, false, BLACK},
                 {2s, TAKEN_BACK, {}, true},
                 {3s, BoardChange{3, BLACK, 3, 4, -1, true, false}, {}, false, BLACK},
                 {3s + PERSON_SLIDE, {}, {Sound::KNOCK, Sound::WIN}, false, BLACK}}});
}

TEST(SoundCues, SoundOffStopsAllAndMissesTheMomentsItCovers) {
    const auto on = [](milliseconds at, std::vector<Sound> starts = {}) {
        return Step{at, std::nullopt, std::move(starts)};
    };
    // The stop belongs to the first frame with sound off; the frames after it ask for nothing.
    const auto off = [](milliseconds at, bool stops = false) {
        return Step{at, std::nullopt, {}, stops, NO_SIDE, false};
    };
    // The removal ends at GONE while sound is off. Switching on 200 ms later does not bring it
    // back: a missed sound is dropped, not postponed.
    expectCues({"switched off while the mill rings, and its removal goes unheard",
                WHITE,
                {{0ms, COMPUTER_MILL_AND_REMOVAL},
                 on(SLID, {Sound::MILL}),
                 off(SLID + 20ms, true),
                 off(GONE),
                 off(GONE + 100ms),
                 on(GONE + 200ms),
                 on(2s)}});
    // Sound is off from the first frame, so there is nothing to stop. The placement's knock is
    // missed at GROWN, and the change at 400 ms knocks at 400 ms + SLID as usual.
    expectCues({"switched on again, the next turn sounds",
                WHITE,
                {{0ms, PERSON_PLACES, {}, false, NO_SIDE, false},
                 off(GROWN),
                 on(300ms),
                 {400ms, BoardChange{2, BLACK, 3, 4, -1, false, false}},
                 on(400ms + SLID, {Sound::KNOCK})}});
}

}  // namespace
}  // namespace Tolvane
