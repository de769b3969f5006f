#pragma once

#include <chrono>
#include <memory>

#include "rules/global.h"
#include "ui/viewport.h"

namespace Tolvane {

class Audio;
class Game;
class Menu;

// The application: owns the menu for the whole run and the current match, and routes the
// window's events to the screen that is shown. Event thread only.
class NineMenMorris {
public:
    // Makes no GL or GLUT call, so it may run before the window exists.
    NineMenMorris();
    ~NineMenMorris();

    // Draws the whole current screen into the whole window, whatever has changed.
    void display();
    // The window's new size in pixels.
    void reshape(int width, int height);
    // Mouse position in window pixels.
    void mouse(int button, int state, int x, int y);
    void keyboard(unsigned char key, int x, int y);
    // True when the screen has changed since it was last drawn: a new match or screen, a new
    // window size, or a turn of the match, which may still be moving on it.
    bool needsRedraw() const;

    // Opens the audio device the first time; until then the program is silent.
    void startAudio();
    // Whether sound is on; S switches it for the rest of the run.
    bool soundOn() const { return soundOn_; }

private:
    void displayMatch(std::chrono::steady_clock::time_point now);
    // Plays the sounds the match asks for at `now`.
    void hearMatch(std::chrono::steady_clock::time_point now);
    void stopSound();

    std::shared_ptr<Game> game_;
    std::shared_ptr<Menu> menu_;
    int screen_ = Global::MENU_SCREEN;
    Viewport viewport_{Global::SCREEN_WIDTH, Global::SCREEN_HEIGHT};  // of the current size
    bool changed_ = true;
    std::unique_ptr<Audio> audio_;
    bool soundOn_ = true;
};

}  // namespace Tolvane
