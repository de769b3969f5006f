#include "ui/gl.h"
#include "ui/viewport.h"

namespace Tolvane {

namespace {

// The scale of the viewport in force, which the drawing code's narrowest lines follow.
double appliedScale = 1.0;

}  // namespace

void Viewport::apply() const {
    glViewport(0, 0, width_, height_);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom of the window.
    glViewport(left_, height_ - top_ - frameHeight_, frameWidth_, frameHeight_);
    appliedScale = scale_;
}

double Viewport::windowPixel() {
    return 1 / appliedScale;
}

}  // namespace Tolvane
