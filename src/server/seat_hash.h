#pragma once

#include <string>
#include <string_view>

namespace Tolvane {

// The SHA-256 of a seat's token in hexadecimal: what the server keeps, so that its database
// alone seats nobody.
std::string seatHash(std::string_view token);

// Whether two hashes are equal, in a time that does not depend on where they differ.
bool sameHash(std::string_view a, std::string_view b);

}  // namespace Tolvane
