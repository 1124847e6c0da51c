#pragma once
// Resamples mono audio with libsoxr at its high quality.

#include <functional>
#include <span>
#include <vector>

#include "audio/AudioDecoder.h"

namespace bresk {

// The same audio at rate; unchanged when it has that rate already.
MonoAudio Resample(MonoAudio audio, long rate, const ConversionStage& stage);

// The samples taken from rate `from` to rate `to`, handed to `take` piece by
// piece as they are made, so that no whole copy at the new rate is held;
// `advanced` gets the share of the input used after each piece.
void ResampleInPieces(std::span<const float> samples, double from, double to,
                      const std::function<void(std::span<const float>)>& take,
                      const std::function<void(double)>& advanced);

}  // namespace bresk
