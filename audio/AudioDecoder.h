#pragma once
// Reads a recording as mono samples at its own rate: MP3 (and MPEG Layer I
// and II) with libmpg123, WAV, FLAC, Ogg and the other formats of
// libsndfile with libsndfile. The channels are mixed down to one.

#include <filesystem>
#include <vector>

#include "audio/ConversionControl.h"

namespace bresk {

struct MonoAudio {
    std::vector<float> samples;  // from -1 to 1 at full scale
    long rate = 0;               // Hz

    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

// Throws ConversionError with a reason in Russian when the file is missing,
// damaged, or no recording of a known format.
MonoAudio DecodeMono(const std::filesystem::path& file, const ConversionStage& stage);

}  // namespace bresk
