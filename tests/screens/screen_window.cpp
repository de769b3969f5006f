#include "screen_window.h"

#include <cstdlib>
#include <system_error>

#include "ui/gl.h"

#include <stb_image_write.h>

namespace Tolvane::screens {

namespace {

int window = 0;

}  // namespace

int Picture::at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2];
}

std::string Picture::inkAtTheEdge(int depth) const {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = x < depth || y < depth || x >= width - depth || y >= height - depth;
            if (edge && at(x, y) != 0xFFFFFF) return std::to_string(x) + ", " + std::to_string(y);
        }
    return "";
}

bool openWindow() {
    if (window != 0) return true;
    if (std::getenv("DISPLAY") == nullptr) return false;
    // Mesa's software rasteriser draws on threads of its own unless told not to, which
    // ThreadSanitizer cannot follow; these frames need no helpers.
    setenv("LP_NUM_THREADS", "0", 0);
    int argc = 1;
    char name[] = "screens_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    // Drawn and read in the back buffer, which no other window on the display covers.
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(700, 500);
    window = glutCreateWindow("screens tests");
    // The program is drawn by the tests themselves; GLUT insists on the callbacks all the same.
    glutDisplayFunc([] {});
    glutReshapeFunc([](int, int) {});
    for (int i = 0; i < 10; ++i)
        glutMainLoopEvent();
    return true;
}

bool resizeWindow(int width, int height) {
    glutReshapeWindow(width, height);
    for (int i = 0; i < 500; ++i) {
        glutMainLoopEvent();
        if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height) {
            // The GL buffers follow the window's size at the next frame.
            glViewport(0, 0, width, height);
            glutSwapBuffers();
            glFinish();
            return true;
        }
    }
    return false;
}

Picture capture() {
    Picture picture;
    picture.width = glutGet(GLUT_WINDOW_WIDTH);
    picture.height = glutGet(GLUT_WINDOW_HEIGHT);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(picture.width) * picture.height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // GL counts rows from the bottom.
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    picture.rgb.reserve(rows.size());
    for (int y = picture.height - 1; y >= 0; --y)
        picture.rgb.insert(picture.rgb.end(), rows.begin() + static_cast<long>(y * row),
                           rows.begin() + static_cast<long>((y + 1) * row));
    return picture;
}

bool savePng(const Picture& picture, const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                          picture.width * 3) != 0;
}

}  // namespace Tolvane::screens
