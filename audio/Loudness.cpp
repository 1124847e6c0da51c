#include "audio/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <new>

#include "audio/Resampler.h"

namespace bresk {

namespace {

struct MeterDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};

using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

Meter measured(std::span<const float> samples, long rate, int mode) {
    Meter meter(ebur128_init(1, static_cast<unsigned long>(rate), mode));
    if (!meter ||
        ebur128_add_frames_float(meter.get(), samples.data(), samples.size()) != EBUR128_SUCCESS) {
        throw std::bad_alloc();
    }
    return meter;
}

double integrated(ebur128_state* meter) {
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(meter, &lufs);
    return lufs;
}

double decibels(double linear) {
    return 20 * std::log10(linear);
}

float linear(double decibels) {
    return static_cast<float>(std::pow(10.0, decibels / 20));
}

// For each sample, the smallest of the gains needed from it over the next
// lookahead samples.
std::vector<float> gainsAhead(const std::vector<float>& samples, float ceiling,
                              std::size_t lookahead) {
    std::vector<float> needed(samples.size());
    std::transform(samples.begin(), samples.end(), needed.begin(), [ceiling](float sample) {
        const float size = std::fabs(sample);
        return size > ceiling ? ceiling / size : 1.0F;
    });
    std::vector<float> least(samples.size());
    std::deque<std::size_t> window;  // indices of rising gains
    for (std::size_t i = samples.size(); i-- > 0;) {
        while (!window.empty() && needed[window.back()] >= needed[i]) {
            window.pop_back();
        }
        window.push_back(i);
        if (window.front() > i + lookahead) {
            window.pop_front();
        }
        least[i] = needed[window.front()];
    }
    return least;
}

}  // namespace

Loudness MeasureLoudness(std::span<const float> samples, long rate) {
    return {MeasureIntegrated(samples, rate), MeasureTruePeak(samples, rate)};
}

double MeasureIntegrated(std::span<const float> samples, long rate) {
    return integrated(measured(samples, rate, EBUR128_MODE_I).get());
}

// libebur128's own oversampling takes about twice as long as libsoxr's.
double MeasureTruePeak(std::span<const float> samples, long rate) {
    constexpr double kOversampling = 4;
    float peak = 0;
    ResampleInPieces(
        samples, static_cast<double>(rate), static_cast<double>(rate) * kOversampling,
        [&peak](std::span<const float> piece) {
            for (const float sample : piece) {
                peak = std::max(peak, std::fabs(sample));
            }
        },
        [](double) {});
    return decibels(peak);
}

bool LimitPeaks(std::vector<float>& samples, float ceiling, std::size_t lookahead, double release) {
    if (std::none_of(samples.begin(), samples.end(),
                     [ceiling](float sample) { return std::fabs(sample) > ceiling; })) {
        return false;
    }
    const std::vector<float> least = gainsAhead(samples, ceiling, lookahead);
    // Released towards 1, then averaged over the lookahead: each average
    // holds the gain the sample itself needs, so none stays above ceiling.
    const double rise = 1 - std::exp(-1 / release);
    std::vector<float> gains(least.size());
    double gain = 1;
    for (std::size_t i = 0; i < least.size(); ++i) {
        gain = std::min<double>(least[i], gain + (1 - gain) * rise);
        gains[i] = static_cast<float>(gain);
    }
    double sum = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum += gains[i];
        if (i > lookahead) {
            sum -= gains[i - lookahead - 1];
        }
        samples[i] *= static_cast<float>(sum / static_cast<double>(std::min(i, lookahead) + 1));
    }
    return true;
}

void NormaliseLoudness(std::vector<float>& samples, long rate, double targetLufs,
                       double ceilingDb) {
    const double before = MeasureIntegrated(samples, rate);
    if (!std::isfinite(before)) {
        return;  // silence stays silence
    }
    // A few rounds: the limiter takes off some of the loudness the gain
    // gave, and the next round gives it back.
    constexpr int kRounds = 4;
    constexpr double kCloseEnough = 0.2;                                 // LU
    const std::size_t lookahead = static_cast<std::size_t>(rate / 500);  // 2 ms
    const double release = static_cast<double>(rate) / 20;               // 50 ms
    // Sample peaks a little under the ceiling leave room for those between
    // the samples.
    const float sampleCeiling = linear(ceilingDb - 0.5);
    const std::vector<float> source = samples;
    double gainDb = targetLufs - before;
    for (int round = 0; round < kRounds; ++round) {
        const float gain = linear(gainDb);
        std::transform(source.begin(), source.end(), samples.begin(),
                       [gain](float sample) { return sample * gain; });
        if (!LimitPeaks(samples, sampleCeiling, lookahead, release)) {
            break;  // the gain alone gave the target
        }
        const double now = MeasureIntegrated(samples, rate);
        if (std::fabs(now - targetLufs) < kCloseEnough) {
            break;
        }
        gainDb += targetLufs - now;
    }
    const double peakDb = MeasureTruePeak(samples, rate);
    if (peakDb > ceilingDb) {
        const float gain = linear(ceilingDb - peakDb);
        std::transform(samples.begin(), samples.end(), samples.begin(),
                       [gain](float sample) { return sample * gain; });
    }
}

}  // namespace bresk
