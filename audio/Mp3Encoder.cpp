/*
 * Builds a whole MP3 file in one byte vector: the ID3v2 tag, the Info frame, then the audio.
 * factoryEncoder fixes the settings, and EncodeFactoryMp3 feeds samples in chunks through append,
 * which gathers what LAME returns. The Info frame depends on the finished stream, so it is filled
 * in last. A cancel leaves as an exception from the stage, and the unique_ptr closes the encoder.
 */
#include "audio/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <new>

namespace bresk {

namespace {

constexpr int kBitrateKbps = 128;
// About 1.5 seconds of sound at 44.1 kHz, which sets how often progress is reported and a cancel
// noticed.
constexpr std::size_t kChunkSamples = 64 * 1024;

struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

using Lame = std::unique_ptr<lame_global_flags, LameDeleter>;

// With its byte order mark and a closing zero, as LAME takes UTF-16.
std::vector<unsigned short> marked(const std::u16string& text) {
    std::vector<unsigned short> out{0xFEFF};
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return out;
}

Lame factoryEncoder(const std::u16string& title) {
    Lame lame(lame_init());
    if (!lame) {
        throw std::bad_alloc();
    }
    lame_set_num_channels(lame.get(), 1);
    lame_set_in_samplerate(lame.get(), kEncodedRate);
    lame_set_out_samplerate(lame.get(), kEncodedRate);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kBitrateKbps);
    // Makes LAME reserve a first frame even at a constant bit rate; the Info frame later fills it.
    lame_set_bWriteVbrTag(lame.get(), 1);
    // Keeps the tag out of the encoded stream: EncodeFactoryMp3 fetches it itself, and it would
    // otherwise appear twice.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    id3tag_init(lame.get());
    id3tag_add_v2(lame.get());
    id3tag_v2_only(lame.get());
    id3tag_set_pad(lame.get(), 0);
    if (!title.empty()) {
        id3tag_set_textinfo_utf16(lame.get(), "TIT2", marked(title).data());
    }
    if (lame_init_params(lame.get()) < 0) {
        throw std::bad_alloc();
    }
    return lame;
}

// The bytes LAME gives, after those it has already given.
template <typename Encode>
void append(std::vector<std::uint8_t>& out, std::size_t room, Encode encode) {
    // An offset, not a pointer, because resize may move the buffer. A full chunk asks for 65536 +
    // 16384 + 7200 = 89120 bytes, then out shrinks to what was made.
    const std::size_t at = out.size();
    out.resize(at + room);
    const int made = encode(out.data() + at, static_cast<int>(room));
    if (made < 0) {
        throw std::bad_alloc();  // LAME's only failures with these settings: memory
    }
    out.resize(at + static_cast<std::size_t>(made));
}

}  // namespace

std::vector<std::uint8_t> EncodeFactoryMp3(std::span<const float> samples,
                                           const std::u16string& title,
                                           const ConversionStage& stage) {
    const Lame lame = factoryEncoder(title);
    // Called without a buffer, LAME returns the size needed, so the vector fits the tag.
    std::vector<std::uint8_t> out(lame_get_id3v2_tag(lame.get(), nullptr, 0));
    lame_get_id3v2_tag(lame.get(), out.data(), out.size());
    const std::size_t tagBytes = out.size();
    for (std::size_t at = 0; at < samples.size(); at += kChunkSamples) {
        const int count = static_cast<int>(std::min(kChunkSamples, samples.size() - at));
        // LAME's worst case: 1.25 times the samples and 7200 bytes.
        append(out, count + count / 4 + 7200, [&](unsigned char* to, int room) {
            return lame_encode_buffer_ieee_float(lame.get(), samples.data() + at,
                                                 samples.data() + at, count, to, room);
        });
        stage.advanced(static_cast<double>(at + count) / static_cast<double>(samples.size()));
    }
    // Drains what LAME still holds; this must come before the Info frame is fetched, or its
    // figures would miss the end.
    append(out, 7200,
           [&](unsigned char* to, int room) { return lame_encode_flush(lame.get(), to, room); });
    // The Info frame, now with the frame count, over its place after the tag.
    std::vector<std::uint8_t> info(lame_get_lametag_frame(lame.get(), nullptr, 0));
    lame_get_lametag_frame(lame.get(), info.data(), info.size());
    std::copy(info.begin(), info.end(), out.begin() + static_cast<std::ptrdiff_t>(tagBytes));
    return out;
}

}  // namespace bresk
