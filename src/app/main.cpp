#include <memory>

#include "app/nine_men_morris.h"
#include "app/window_identity.h"
#include "rules/global.h"
#include "ui/gl.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::shared_ptr<Tolvane::NineMenMorris> nineMen = std::make_shared<Tolvane::NineMenMorris>();

void display() {
    nineMen->display();
}
void reshape(int width, int height) {
    nineMen->reshape(width, height);
}
void mouse(int button, int state, int x, int y) {
    nineMen->mouse(button, state, x, y);
}
void keyboard(unsigned char key, int x, int y) {
    nineMen->keyboard(key, x, y);
}

// Every 100 ms for as long as the window exists, posts a redisplay if the screen has changed;
// the window system's own requests (exposed, uncovered, resized) reach display directly. A tick
// that was already due when the window closed finds no window; posting then would end the
// program with an error.
void display2(int /*value*/) {
    if (glutGetWindow() == 0) return;
    if (nineMen->needsRedraw()) glutPostRedisplay();
    glutTimerFunc(100, display2, 0);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Tolvane::Global;
#ifdef _WIN32
    FreeConsole();  // the console build would otherwise keep an empty console window open
#endif
    glutInit(&argc, argv);
    // Closing the window returns from the event loop, so the match is stopped below while
    // everything its workers use still exists.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCreateWindow("Nine Men Morris");
    // The window's class and icon for the desktop, which freeglut does not set.
    Tolvane::setWindowIdentity();
    glutInitWindowSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    glutReshapeWindow(SCREEN_WIDTH, SCREEN_HEIGHT);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutMouseFunc(mouse);
    glutKeyboardFunc(keyboard);
    glutTimerFunc(100, display2, 2);
    glutMainLoop();
    nineMen.reset();
    return 0;
}
