#pragma once
// The loudness of mono audio by EBU R 128 (libebur128), its true peak (the
// samples 4 times oversampled with libsoxr), and bringing it to a target
// without the peaks going over a ceiling.

#include <span>
#include <vector>

namespace bresk {

struct Loudness {
    double integratedLufs = 0;  // -HUGE_VAL for silence
    double truePeakDb = 0;      // dBTP
};

Loudness MeasureLoudness(std::span<const float> samples, long rate);

// The integrated loudness only, quicker than both figures.
double MeasureIntegrated(std::span<const float> samples, long rate);

// The true peak only, in dBTP: the largest sample at 4 times the rate.
double MeasureTruePeak(std::span<const float> samples, long rate);

// Lowers the gain around each sample above ceiling (linear) so that none
// is: the gain falls over lookahead samples before such a peak and rises
// back with the release time constant, in samples, after it. false, and
// nothing changed, when no sample is above ceiling.
bool LimitPeaks(std::vector<float>& samples, float ceiling, std::size_t lookahead, double release);

// Brings the integrated loudness to targetLufs, or as near as the
// ceiling lets it come, and the true peak to at most ceilingDb.
void NormaliseLoudness(std::vector<float>& samples, long rate, double targetLufs, double ceilingDb);

}  // namespace bresk
