#pragma once

#include <chrono>
#include <string>

namespace Tolvane {

class FriendMatch;

// What the page shows beside the board of a game between people, as a small JSON object: the
// game's code, the players' names, the clock's setting and each side's time left at `now` as
// its clock shows it (ui/clock_text.h), whose clock runs, the watchers, and the result and its
// reason once over (remote/game_record_file.h). Without a game between people,
// {"shown":false}. Event thread only.
std::string friendTable(const FriendMatch* match, std::chrono::steady_clock::time_point now);

// The game between people as a file to keep (remote/game_record_file.h), played on `date`
// ("YYYY.MM.DD"); "" without one.
std::string friendRecordFile(const FriendMatch* match, const std::string& date);

}  // namespace Tolvane
