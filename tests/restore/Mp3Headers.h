#pragma once
// Reading the headers of an MP3 file, so that tests can tell what a player
// will find in it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace bresk::test {

struct Id3v2Header {
    int majorVersion = 0;     // 3 for ID3v2.3
    std::size_t tagSize = 0;  // the whole tag, its header included
};

// The ID3v2 tag header at the start of bytes; nullopt when there is none.
std::optional<Id3v2Header> ReadId3v2Header(std::span<const std::uint8_t> bytes);

struct Mp3FrameHeader {
    bool mpeg1 = false;
    int layer = 0;        // 1, 2 or 3
    int bitrateKbps = 0;  // known for MPEG-1 Layer III only, 0 otherwise
    int sampleRate = 0;
    bool mono = false;
    std::size_t frameLength = 0;  // known for MPEG-1 Layer III only, 0 otherwise
};

// The MPEG audio frame header at the start of bytes; nullopt when there is
// no valid one.
std::optional<Mp3FrameHeader> ReadMp3FrameHeader(std::span<const std::uint8_t> bytes);

}  // namespace bresk::test
