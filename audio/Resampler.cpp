/*
 * Converts mono samples to another rate by feeding libsoxr one block at a time. Resample hands
 * back audio already at the wanted rate as it came; otherwise it lets ResampleInPieces make the
 * output and appends each piece to the result. ResampleInPieces goes on after the input ends,
 * until the filter has nothing left to give.
 */
#include "audio/Resampler.h"

#include <soxr.h>

#include <algorithm>
#include <memory>
#include <new>

namespace bresk {

namespace {

constexpr std::size_t kChunkSamples = 64 * 1024;

struct SoxrDeleter {
    void operator()(soxr_t resampler) const { soxr_delete(resampler); }
};

}  // namespace

void ResampleInPieces(std::span<const float> samples, double from, double to,
                      const std::function<void(std::span<const float>)>& take,
                      const std::function<void(double)>& advanced) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    const std::unique_ptr<soxr, SoxrDeleter> resampler(
        soxr_create(from, to, 1, &error, &io, &quality, nullptr));
    if (!resampler) {
        throw std::bad_alloc();
    }
    // Room for what one full block makes, with 64 samples to spare: from 44100 to 48000, 65536
    // input samples make about 71331, so the buffer holds 71395. Each pass overwrites it, so take
    // must copy what it wants to keep.
    std::vector<float> chunk(static_cast<std::size_t>(kChunkSamples * to / from) + 64);
    std::size_t at = 0;
    for (;;) {
        const bool last = at == samples.size();
        const std::size_t length = std::min(kChunkSamples, samples.size() - at);
        std::size_t used = 0;
        std::size_t made = 0;
        // An empty input (a null pointer) drains what the filter holds.
        soxr_process(resampler.get(), last ? nullptr : samples.data() + at, length, &used,
                     chunk.data(), chunk.size(), &made);
        take(std::span<const float>(chunk.data(), made));
        // Moves by what soxr took, not by what it was offered, so input left over is offered
        // again.
        at += used;
        // An empty piece alone does not end the loop: while input remains, the filter may still be
        // filling.
        if (last && made == 0) {
            break;
        }
        advanced(static_cast<double>(at) / static_cast<double>(samples.size()));
    }
}

MonoAudio Resample(MonoAudio audio, long rate, const ConversionStage& stage) {
    if (audio.rate == rate) {
        return audio;
    }
    const auto from = static_cast<double>(audio.rate);
    const auto to = static_cast<double>(rate);
    MonoAudio out;
    out.rate = rate;
    out.samples.reserve(
        static_cast<std::size_t>(static_cast<double>(audio.samples.size()) * to / from) + 1);
    ResampleInPieces(
        audio.samples, from, to,
        [&out](std::span<const float> piece) {
            out.samples.insert(out.samples.end(), piece.begin(), piece.end());
        },
        [&stage](double share) { stage.advanced(share); });
    return out;
}

}  // namespace bresk
