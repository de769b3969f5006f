#pragma once

#include <memory>

#include "ui/sound_cues.h"

namespace Tolvane {

// The platform's audio output with every sound loaded, ready to start at once. One per
// platform: OpenAL (speaker_openal.cpp) on Linux and in the browser, WinMM
// (speaker_winmm.cpp) on Windows. Event thread only.
class Speaker {
public:
    // The default device with all the sounds loaded; empty if anything fails on the way.
    static std::unique_ptr<Speaker> open();
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void start(Sound sound);
    void stopAll();

private:
    struct Device;  // the platform's handles
    explicit Speaker(std::unique_ptr<Device> device);
    std::unique_ptr<Device> device_;
};

}  // namespace Tolvane
