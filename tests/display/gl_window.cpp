#include "gl_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string_view>

#include <dlfcn.h>
#include <link.h>

#include "ui/gl.h"

namespace Tolvane::DisplayTest {

Rgb rgbOf(int colour) {
    return {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
}

Rgb veiled(int colour) {
    const Rgb c = rgbOf(colour);
    auto channel = [](int v) { return static_cast<int>(std::lround(0.7 * v + 0.3 * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

Frame Frame::capture() {
    Frame frame;
    frame.rgb_.resize(static_cast<std::size_t>(WIDTH) * HEIGHT * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb_.data());
    return frame;
}

Rgb Frame::at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(HEIGHT - 1 - y) * WIDTH + x) * 3;
    return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

bool Frame::near(int x, int y, int colour, int tolerance) const {
    return near(x, y, rgbOf(colour), tolerance);
}

bool Frame::near(int x, int y, Rgb expected, int tolerance) const {
    const Rgb c = at(x, y);
    return std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
           std::abs(c.b - expected.b) <= tolerance;
}

bool Frame::isInk(int x, int y) const {
    const Rgb c = at(x, y);
    return c.r <= 40 && c.g <= 40 && c.b <= 40;
}

int Frame::inkCount(Box box) const {
    int n = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            n += isInk(x, y) ? 1 : 0;
    return n;
}

std::optional<Box> Frame::inkBounds(Box box) const {
    std::optional<Box> bounds;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            if (!isInk(x, y)) continue;
            if (!bounds) {
                bounds = Box{x, y, x, y};
                continue;
            }
            bounds->x0 = std::min(bounds->x0, x);
            bounds->y0 = std::min(bounds->y0, y);
            bounds->x1 = std::max(bounds->x1, x);
            bounds->y1 = std::max(bounds->y1, y);
        }
    return bounds;
}

int Frame::differences(const Frame& other, Box box) const {
    int n = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const Rgb a = at(x, y);
            const Rgb b = other.at(x, y);
            n += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    return n;
}

bool ringAround(const Frame& frame, int cx, int cy, int radius, int colour) {
    // A one-pixel ring through pixel edges may land on either side of the exact radius, so
    // each direction accepts any pixel within a pixel of it.
    for (int k = 0; k < 8; ++k) {
        const double angle = k * std::numbers::pi / 4;
        bool found = false;
        for (double r = radius - 1.0; r <= radius + 1.0 && !found; r += 0.25) {
            const int x = static_cast<int>(std::floor(cx + r * std::cos(angle)));
            const int y = static_cast<int>(std::floor(cy + r * std::sin(angle)));
            found = frame.near(x, y, colour);
        }
        if (!found) return false;
    }
    return true;
}

int markShapeAround(const Frame& frame, int cx, int cy, double size, int colour) {
    // Whether `colour` lies within a pixel of the point at `distance` towards `angle`.
    const auto seen = [&](double angle, double distance) {
        for (double r = distance - 1.0; r <= distance + 1.0; r += 0.25) {
            const int x = static_cast<int>(std::floor(cx + r * std::cos(angle)));
            const int y = static_cast<int>(std::floor(cy + r * std::sin(angle)));
            if (frame.near(x, y, colour)) return true;
        }
        return false;
    };
    const auto all = [&](double firstAngle, double distance) {
        for (int k = 0; k < 4; ++k)
            if (!seen(firstAngle + k * std::numbers::pi / 2, distance)) return false;
        return true;
    };
    // A cross fills the diagonals close to the centre, where the others leave the point be; a
    // diamond has its corners on the point's lines, well past a ring.
    if (all(std::numbers::pi / 4, size * 0.5)) return 3;
    if (all(0, size * 1.3)) return 4;
    constexpr int SAMPLES = 72;
    int onRing = 0;
    for (int k = 0; k < SAMPLES; ++k)
        onRing += seen(k * 2 * std::numbers::pi / SAMPLES, size) ? 1 : 0;
    if (onRing == SAMPLES) return 1;
    if (onRing >= SAMPLES / 4 && onRing <= SAMPLES * 3 / 4) return 2;
    return 0;
}

bool onlyColoursBetween(const Frame& frame, int cx, int cy, double inner, double outer,
                        const std::vector<int>& allowed) {
    const int reach = static_cast<int>(std::ceil(outer));
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x) {
            // Distance from the pixel's centre.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d < inner || d > outer) continue;
            if (std::none_of(allowed.begin(), allowed.end(),
                             [&](int colour) { return frame.near(x, y, colour); }))
                return false;
        }
    return true;
}

namespace {

int window = 0;

// Mesa unloads its driver when the process ends, before the leak checker runs, which could then
// no longer name the library that kept the window's buffers. Keep every loaded driver mapped.
void pinGlDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view path = info->dlpi_name;
            if (path.find("_dri.so") != std::string_view::npos)
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Closes the window after the last test: the GL context and its buffers go with it, so that
// the leak checker at exit finds nothing of the window left.
class WindowCloser : public ::testing::Environment {
public:
    void TearDown() override {
        if (window == 0) return;
        glutDestroyWindow(window);
        glutMainLoopEvent();
        glutExit();
        window = 0;
    }
};

[[maybe_unused]] ::testing::Environment* const closer =
    ::testing::AddGlobalTestEnvironment(new WindowCloser);

}  // namespace

void GlWindowTest::SetUpTestSuite() {
    if (window != 0) return;
    // Without a display GLUT would end the process; fail the test instead.
    if (std::getenv("DISPLAY") == nullptr) return;
    // Mesa's software rasteriser would otherwise draw on threads of its own, whose internal
    // locking ThreadSanitizer cannot follow; a 700 by 500 frame needs no helpers.
    setenv("LP_NUM_THREADS", "0", 0);
    int argc = 1;
    char name[] = "display_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitWindowSize(WIDTH, HEIGHT);
    window = glutCreateWindow("display tests");
    // The tests draw by themselves; GLUT insists on a display callback all the same.
    glutDisplayFunc([] {});
    // Let the window be mapped before anything is drawn into it.
    for (int i = 0; i < 10; ++i)
        glutMainLoopEvent();
    pinGlDrivers();
}

void GlWindowTest::SetUp() {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "these tests need an X display in DISPLAY";
    ASSERT_EQ(glutGet(GLUT_WINDOW_WIDTH), WIDTH);
    ASSERT_EQ(glutGet(GLUT_WINDOW_HEIGHT), HEIGHT);
    glViewport(0, 0, WIDTH, HEIGHT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glLineWidth(1.0f);
    clearWhite();
}

void GlWindowTest::loadWindowFrame() {
    glLoadIdentity();
    glScalef(2.0f / WIDTH, -2.0f / HEIGHT, 1);
    glTranslatef(-WIDTH / 2, -HEIGHT / 2, 0);
}

void GlWindowTest::clearWhite() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::array<float, 16> GlWindowTest::modelview() {
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

}  // namespace Tolvane::DisplayTest
