#include "ui/gl.h"
#include "ui/viewport.h"

namespace Tolvane {

void Viewport::apply() const {
    glViewport(0, 0, width_, height_);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom of the window.
    glViewport(left_, height_ - top_ - frameHeight_, frameWidth_, frameHeight_);
}

}  // namespace Tolvane
