#pragma once
// Encodes mono audio at 44.1 kHz with LAME in the factory messages' format:
// MPEG-1 Layer III, 128 kbit/s constant, mono, an ID3v2.3 tag in front and
// LAME's Info frame first, as in the factory files.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "audio/ConversionControl.h"

namespace bresk {

inline constexpr long kEncodedRate = 44100;

// title: the tag's title.
std::vector<std::uint8_t> EncodeFactoryMp3(std::span<const float> samples,
                                           const std::u16string& title,
                                           const ConversionStage& stage);

}  // namespace bresk
