/*
 * Decodes the ID3v2 tag header and the MPEG audio frame header from raw bytes. A caller skips
 * tagSize bytes, then reads one frame header after another, stepping by frameLength.
 */
#include "tests/restore/Mp3Headers.h"

namespace bresk::test {

std::optional<Id3v2Header> ReadId3v2Header(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 10 || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3') {
        return std::nullopt;
    }
    // The size after the 10-byte header: four bytes of 7 bits each.
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i) {
        // Shifts by 7, not 8, because the top bit of each byte carries no size: bytes 0, 0, 2, 1
        // give 2 * 128 + 1 = 257, so tagSize is 267.
        size = size << 7 | (bytes[i] & 0x7f);
    }
    return Id3v2Header{bytes[3], 10 + size};
}

std::optional<Mp3FrameHeader> ReadMp3FrameHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0) {
        return std::nullopt;
    }
    const int version = bytes[1] >> 3 & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layerBits = bytes[1] >> 1 & 3;
    const int bitrateIndex = bytes[2] >> 4;
    const int rateIndex = bytes[2] >> 2 & 3;
    // These are reserved values. Rate index 3 would also read past the three entries of
    // kMpeg1Rates.
    if (version == 1 || layerBits == 0 || rateIndex == 3) {
        return std::nullopt;
    }
    static constexpr int kMpeg1Rates[] = {44100, 48000, 32000};
    static constexpr int kMpeg1Layer3Kbps[] = {0,   32,  40,  48,  56,  64,  80,  96,
                                               112, 128, 160, 192, 224, 256, 320, 0};
    Mp3FrameHeader header;
    header.mpeg1 = version == 3;
    header.layer = 4 - layerBits;
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: 44100 becomes 22050 or 11025.
    header.sampleRate = kMpeg1Rates[rateIndex] / (version == 3 ? 1 : version == 2 ? 2 : 4);
    header.mono = (bytes[3] >> 6) == 3;
    if (header.mpeg1 && header.layer == 3) {
        header.bitrateKbps = kMpeg1Layer3Kbps[bitrateIndex];
        const int padding = bytes[2] >> 1 & 1;
        // Integer division rounds down: 128 kbit/s at 48000 Hz gives 384 bytes, at 44100 Hz 417,
        // or 418 with the padding byte.
        header.frameLength =
            static_cast<std::size_t>(144 * header.bitrateKbps * 1000 / header.sampleRate + padding);
    }
    return header;
}

}  // namespace bresk::test
