#pragma once
// Resamples mono audio with libsoxr at its high quality.

#include <vector>

#include "audio/AudioDecoder.h"

namespace bresk {

// The same audio at rate; unchanged when it has that rate already.
MonoAudio Resample(MonoAudio audio, long rate, const ConversionStage& stage);

}  // namespace bresk
