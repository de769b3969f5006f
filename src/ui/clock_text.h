#pragma once

#include <cstdint>
#include <string>

namespace Tolvane {

// A side's time left as its clock shows it: "4:59" (minutes and seconds), "1:04:59" from an
// hour, "2 days 03:15" from a day (hours and minutes), and tenths below ten seconds, "0:09.8",
// when a player must see them fall. Rounded down, so that "0:00.0" is a time run out.
std::string clockText(std::int64_t ms);

}  // namespace Tolvane
