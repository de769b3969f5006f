#include "app/window_identity.h"

// NINEMEN_X11 is defined by src/app/CMakeLists.txt where the window is an X11 window and X11 is
// linked; this is the only platform guard of the window's class and icon.
#ifdef NINEMEN_X11

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <iterator>
#include <vector>

#include "app/window_icon.h"

namespace Tolvane {

void setWindowIdentity() {
    // freeglut makes the new window's context current, so GLX names its display and window.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) return;

    char name[] = "ninemen";
    XClassHint classHint{name, name};  // instance and class name alike
    XSetClassHint(display, window, &classHint);

    // Xlib takes 32-bit property items as longs, whatever the size of a long.
    const std::vector<unsigned long> icon(std::begin(WINDOW_ICON), std::end(WINDOW_ICON));
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                    static_cast<int>(icon.size()));
    XFlush(display);
}

}  // namespace Tolvane

#else

namespace Tolvane {

void setWindowIdentity() {}

}  // namespace Tolvane

#endif
