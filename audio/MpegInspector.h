#pragma once
// The audio check with libmpg123: every frame of the file is parsed, the
// first seconds are decoded, and the bytes between and after the frames
// are accounted for (a tag, or damage, or a cut).

#include <cstdint>
#include <span>

#include "audio/AudioInspector.h"

namespace bresk {

class MpegInspector : public AudioInspector {
public:
    AudioFacts inspect(const std::filesystem::path& file) const override;
};

// The same check over bytes in memory.
AudioFacts InspectMpegBytes(std::span<const std::uint8_t> bytes);

// How much of a file's start is decoded: damage the frame headers do not
// show (the decoder refusing a frame) is looked for there only, to keep the
// check near the speed of reading.
inline constexpr double kDecodedSeconds = 1.0;

}  // namespace bresk
