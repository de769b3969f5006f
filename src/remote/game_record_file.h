#pragma once

#include <string>
#include <string_view>

#include "remote/remote_game.h"

namespace Tolvane {

// A game on the server as a text file to keep: a header of tags, one a line, as
//   [White "Ann"] [Black "Ben"] [Date "2027.01.04"] [Clock "3+2"] [Result "1-0"]
//   [Reason "time"]
// then a blank line and the numbered turns in the notation, ending with the result. The result
// is "1-0", "0-1", "1/2-1/2", or "*" for a game not over or aborted (which counts for nobody);
// the reason is the server's name of the end, "" while the game goes on. A player without a
// name is "?". `date` is when the game was played, "YYYY.MM.DD", as the device knows it.
std::string gameRecordFile(const RemoteGame& game, std::string_view date);

// The result tag's value alone, as above.
std::string resultTag(const RemoteGame& game);

}  // namespace Tolvane
