#pragma once

// Emscripten's GLUT has GLUT's header only; the game uses nothing of freeglut's own API there.
#include <GL/glut.h>
