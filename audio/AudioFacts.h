#pragma once
// What the decoder found in a file chosen to be played by the device.

#include <cstdint>

namespace bresk {

// Why the device cannot play a file, in the order the check finds it.
enum class AudioFault {
    None,
    Missing,     // no file at the path, or a folder
    Unreadable,  // the file cannot be opened or read
    Empty,       // no bytes at all
    NotMpeg,     // the bytes do not start as MPEG audio (a tag, then frames)
    Damaged,     // bytes between two frames, or after the last one, belong to no frame
    Cut,         // the file ends inside a frame
    Undecodable  // the decoder refused a frame of the first seconds
};

struct AudioFacts {
    std::uint64_t bytes = 0;
    AudioFault fault = AudioFault::None;
    // Where the damage or the cut lies, in seconds from the start.
    double faultSeconds = 0;

    // Of the first frame; 0 when there is none.
    int mpegVersion = 0;  // 10 for MPEG-1, 20 for MPEG-2, 25 for MPEG-2.5
    int layer = 0;        // 1, 2 or 3; MP3 is layer 3
    long sampleRate = 0;  // Hz
    int channels = 0;     // 1 or 2
    int bitrateKbps = 0;  // the first frame's; the mean over all frames when variable
    bool variableBitrate = false;
    // A later frame has another version, layer, rate or channel count.
    bool formatChanges = false;
    int id3v2Version = 0;  // 0 without an ID3v2 tag, else 2, 3 or 4

    std::uint64_t frames = 0;
    double seconds = 0;  // what the frames play

    bool operator==(const AudioFacts&) const = default;
};

}  // namespace bresk
