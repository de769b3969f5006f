#include "app/usage.h"

#include "language/translate.h"

namespace Tolvane {

std::string usage() {
    // TRANSLATORS: ninemen --help. The keys' letters, the option and the variables' names stay
    // as they are.
    return tr(
        "Usage: ninemen [--help]\n"
        "Nine Men's Morris against the computer or another person, in a window.\n"
        "\n"
        "On the menu: W, B, H or X starts a match, 1 to 5 sets the computer's strength, F\n"
        "plays a friend on another device, L goes to the next language, S switches sound.\n"
        "The language is the one chosen with L, else the first of LANGUAGE, LC_ALL,\n"
        "LC_MESSAGES and LANG that names one.\n");
}

}  // namespace Tolvane
