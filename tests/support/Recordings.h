#pragma once
// Recordings made with libsndfile for the conversion: a voice-like sound
// (a few harmonics swelling and fading four times a second, the second
// channel a little unlike the first) at a chosen level, rate and format.

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace bresk::test {

struct Recording {
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    int rate = 44100;
    int channels = 1;
    double seconds = 3;
    double peak = 0.5;  // of the sound before clipping; above 1 it clips
};

inline std::vector<float> RecordingSamples(const Recording& recording) {
    constexpr double kPi = 3.14159265358979323846;
    const auto frames = static_cast<std::size_t>(recording.seconds * recording.rate);
    std::vector<float> samples;
    samples.reserve(frames * recording.channels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double t = static_cast<double>(frame) / recording.rate;
        const double swell = 0.55 + 0.45 * std::sin(2 * kPi * 4 * t);
        for (int channel = 0; channel < recording.channels; ++channel) {
            const double voice = 0.5 * std::sin(2 * kPi * (180 + 20 * channel) * t) +
                                 0.3 * std::sin(2 * kPi * 720 * t) +
                                 0.2 * std::sin(2 * kPi * 1800 * t + channel);
            const double value = recording.peak * swell * voice;
            samples.push_back(static_cast<float>(std::fmax(-1.0, std::fmin(1.0, value))));
        }
    }
    return samples;
}

// file: a path of plain Latin letters, which libsndfile opens on every system.
inline void WriteRecording(const std::filesystem::path& file, const Recording& recording) {
    SF_INFO info{};
    info.samplerate = recording.rate;
    info.channels = recording.channels;
    info.format = recording.format;
    const std::vector<float> samples = RecordingSamples(recording);
    // libsndfile opens a narrow name, which Windows reads in its ANSI code
    // page: the recording is written under a name of ASCII, then renamed.
    const std::filesystem::path written = file.parent_path() / "recording-being-written";
    SNDFILE* sound = sf_open(written.string().c_str(), SFM_WRITE, &info);
    if (!sound) {
        throw std::runtime_error(sf_strerror(nullptr));
    }
    sf_writef_float(sound, samples.data(),
                    static_cast<sf_count_t>(samples.size() / recording.channels));
    sf_close(sound);
    std::filesystem::rename(written, file);
}

}  // namespace bresk::test
