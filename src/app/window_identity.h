#pragma once

namespace Tolvane {

// Names the current GLUT window for the desktop, which freeglut does not do: on X11 its class
// (WM_CLASS "ninemen", which the desktop entry's StartupWMClass matches) and its icon
// (_NET_WM_ICON, drawn from packaging/ninemen.svg). Call it right after glutCreateWindow, while
// the window's GL context is current. Elsewhere it does nothing.
void setWindowIdentity();

}  // namespace Tolvane
