#include "rules/global.h"
#include "ui/gl.h"
#include "ui/viewport.h"

namespace Tolvane {

namespace {

// The viewport in force, which the drawing code's layout, frame and narrowest lines follow.
Viewport applied{Global::SCREEN_WIDTH, Global::SCREEN_HEIGHT};

}  // namespace

void Viewport::apply() const {
    glViewport(0, 0, width_, height_);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom of the window.
    glViewport(left_, height_ - top_ - frameHeight_, frameWidth_, frameHeight_);
    applied = *this;
}

const Layout& Viewport::current() {
    return applied.layout();
}

double Viewport::windowPixel() {
    return 1 / applied.scale_;
}

void Viewport::loadLayoutFrame() {
    const Layout& layout = applied.layout();
    glLoadIdentity();
    // Clip space's 2 units across and down the layout, y turned to grow downwards, then the
    // origin moved from the centre to the top-left corner.
    glScalef(static_cast<float>(Global::SCREEN_SHRINK_RATIO / layout.width),
             static_cast<float>(-Global::SCREEN_SHRINK_RATIO / layout.height), 1);
    glTranslatef(static_cast<float>(-layout.width / 2), static_cast<float>(-layout.height / 2), 0);
}

}  // namespace Tolvane
