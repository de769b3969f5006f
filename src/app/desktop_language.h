#pragma once

#include "app/nine_men_morris.h"

namespace Tolvane {

// The language on the desktop: the one kept from the menu's key, else the locale's (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG), put in use at once; and the service that switches it, from the
// catalogues of the build tree (for a program run from there) or of the installation.
LanguageService desktopLanguageService();

}  // namespace Tolvane
