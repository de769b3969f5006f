#pragma once

// OpenAL Soft's wave-file backend as a microphone for the tests: it writes what the program
// plays to a WAV file in real time, which is read back here and measured.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tolvane::Listening {

// The mix as one channel of samples between -1 and 1.
struct Recording {
    int rate = 0;
    std::vector<double> samples;

    double seconds() const { return static_cast<double>(samples.size()) / rate; }
    // The loudest sample from `from` to `to` seconds in.
    double peak(double from, double to) const {
        double loudest = 0;
        for (auto i = index(from); i < index(to); ++i)
            loudest = std::max(loudest, std::abs(samples[i]));
        return loudest;
    }
    // Where sound starts after at least `quiet` seconds of silence, in seconds from the start:
    // the moments something was heard.
    std::vector<double> onsets(double threshold, double quiet = 0.05) const {
        std::vector<double> found;
        std::size_t lastLoud = 0;
        bool any = false;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (std::abs(samples[i]) < threshold) continue;
            if (!any || static_cast<double>(i - lastLoud) / rate >= quiet)
                found.push_back(static_cast<double>(i) / rate);
            any = true;
            lastLoud = i;
        }
        return found;
    }

private:
    std::size_t index(double at) const {
        return std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, at) * rate));
    }
};

// Reads a WAV file of 16-bit or 32-bit float samples, mixing its channels; the data runs to the
// end of the file, whatever its header says, as a writer stopped midway leaves it.
inline Recording readWave(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto word = [&bytes](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int b = size - 1; b >= 0; --b)
            value = value << 8 | static_cast<unsigned char>(bytes[at + b]);
        return value;
    };
    Recording recording;
    int channels = 1;
    int bits = 16;
    bool floating = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = word(at + 4, 4);
        if (id == "fmt ") {
            const std::uint32_t format = word(at + 8, 2);
            channels = static_cast<int>(word(at + 10, 2));
            recording.rate = static_cast<int>(word(at + 12, 4));
            bits = static_cast<int>(word(at + 22, 2));
            // 3: IEEE float; 0xFFFE: extensible, whose sub-format says which.
            floating = format == 3 || (format == 0xFFFE && word(at + 32, 2) == 3);
        } else if (id == "data") {
            const std::size_t frame = static_cast<std::size_t>(channels) * bits / 8;
            for (std::size_t f = at + 8; f + frame <= bytes.size(); f += frame) {
                double mixed = 0;
                for (int c = 0; c < channels; ++c) {
                    const std::uint32_t raw = word(f + c * bits / 8, bits / 8);
                    if (floating) {
                        float value;
                        std::memcpy(&value, &raw, sizeof value);
                        mixed += value;
                    } else {
                        mixed += static_cast<std::int16_t>(raw) / 32768.0;
                    }
                }
                recording.samples.push_back(mixed / channels);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return recording;
}

// For as long as it exists, OpenAL Soft in programs started from here (and in this one) plays
// into `file()` through its wave writer, or, made with `device` "none", finds no device at all.
class WaveBackend {
public:
    explicit WaveBackend(const std::string& name, const char* device = "wave") {
        directory_ = std::filesystem::temp_directory_path() /
                     ("ninemen-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        std::filesystem::remove(file());
        std::ofstream(directory_ / "alsoft.conf")
            << "[general]\nchannels = mono\nsample-type = int16\nfrequency = 22050\n"
            << "[wave]\nfile = " << file().string() << "\n";
        ::setenv("ALSOFT_CONF", (directory_ / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", device, 1);
    }
    ~WaveBackend() {
        ::unsetenv("ALSOFT_CONF");
        ::unsetenv("ALSOFT_DRIVERS");
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    WaveBackend(const WaveBackend&) = delete;
    WaveBackend& operator=(const WaveBackend&) = delete;

    std::filesystem::path file() const { return directory_ / "heard.wav"; }
    Recording recording() const { return readWave(file()); }

private:
    std::filesystem::path directory_;
};

}  // namespace Tolvane::Listening
