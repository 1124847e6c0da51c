#pragma once
// Converts any recording to a file the device plays as it plays its factory
// messages: decoded, mixed down to mono, resampled to 44.1 kHz, brought to
// the factory messages' loudness with the peaks kept under a ceiling, and
// encoded as MPEG-1 Layer III at 128 kbit/s with an ID3v2.3 tag.

#include <filesystem>
#include <string>

#include "audio/ConversionControl.h"

namespace bresk {

// The integrated loudness of the spoken factory messages (msg.mp3 and
// test.mp3, measured by EBU R 128), which a converted file gets. The alarm
// signals are tones, far louder, and no measure for speech.
inline constexpr double kMessageLoudnessLufs = -16.6;
// No converted file has a true peak above this; the encoder's own peaks are
// left room below it.
inline constexpr double kTruePeakLimitDb = -1.0;
inline constexpr double kEncoderPeakRoomDb = 1.0;
// LAME at 128 kbit/s mono gives its input back about this much quieter
// (0.95 of the level, on tones and voice alike); the level before encoding
// is raised by it.
inline constexpr double kEncoderLossDb = 0.45;

struct ConversionOutcome {
    bool converted = false;
    bool cancelled = false;
    std::string reason;  // when not converted: why, in Russian

    bool operator==(const ConversionOutcome&) const = default;
};

// Writes target under a temporary name beside it and renames it when whole:
// a cancelled or failed conversion leaves no file. Never throws for what the
// source holds or the disk refuses.
ConversionOutcome ConvertForDevice(const std::filesystem::path& source,
                                   const std::filesystem::path& target,
                                   ConversionProgress& progress, const ConversionCancel& cancel);

// Where source's converted file goes in folder: its name with ".mp3", or
// with " (2)", " (3)"… when that file exists; never the source itself.
std::filesystem::path ConvertedFilePath(const std::filesystem::path& folder,
                                        const std::filesystem::path& source);

}  // namespace bresk
