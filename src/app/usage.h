#pragma once

#include <string>

namespace Tolvane {

// What `ninemen --help` prints, in the language in use.
std::string usage();

}  // namespace Tolvane
