#pragma once
// What the check's findings mean for the device, in the words the window
// shows: whether the device can play a file, how it differs from the
// factory messages, and one line of its format.

#include <string>
#include <vector>

#include "audio/AudioFacts.h"

namespace bresk {

enum class Playability {
    Factory,     // MPEG-1 Layer III, 128 kbit/s, mono, 44.1 or 48 kHz, no tag or ID3v2.3
    Plays,       // MP3 that plays, but not in the factory messages' format
    Unplayable,  // the device cannot play it
};

struct AudioVerdict {
    Playability playability = Playability::Unplayable;
    std::string reason;  // Unplayable: why, e.g. "файл обрезан на 0:31"
    std::vector<std::string> differences;  // Plays: e.g. "стерео", "320 кбит/с"

    bool operator==(const AudioVerdict&) const = default;
};

AudioVerdict JudgeAudio(const AudioFacts& facts);

// The differences in one line: "стерео, 320 кбит/с".
std::string DifferencesText(const AudioVerdict& verdict);

// "MP3, 128 кбит/с, моно, 48 кГц, 0:12"; empty without a frame.
std::string FormatText(const AudioFacts& facts);

// The check's result for a hint: the format, how it differs from the
// factory messages, or why the device cannot play the file.
std::string CheckHint(const AudioFacts& facts);

// The hint's line while the file is being checked.
inline constexpr char kCheckingHint[] = "Файл проверяется…";

// "0:07", "12:00", "1:02:03": to the nearest second.
std::string DurationText(double seconds);

}  // namespace bresk
