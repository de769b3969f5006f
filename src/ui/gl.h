#pragma once

// The OpenGL and GLUT headers, included only by the drawing code.
#include <GL/freeglut.h>
#include <GL/gl.h>
