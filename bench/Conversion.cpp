// The conversion of one recording for the device, for the conversion
// benchmark (scripts/bench-convert.sh):
//
//   bresk_convert SOURCE TARGET
//
// converts SOURCE into TARGET as the window does and prints
// "<ms> <seconds of audio>": the wall time of the whole conversion
// (decoding, resampling, loudness, encoding, writing) and how long the
// source plays.

#include <chrono>
#include <cstdio>

#include "audio/AudioDecoder.h"
#include "audio/Conversion.h"

namespace {

class Quiet : public bresk::ConversionProgress, public bresk::ConversionCancel {
public:
    void advanced(double) override {}
    bool cancelled() const override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET\n", argv[0]);
        return 2;
    }
    Quiet quiet;
    const auto start = std::chrono::steady_clock::now();
    const bresk::ConversionOutcome outcome =
        bresk::ConvertForDevice(argv[1], argv[2], quiet, quiet);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.converted) {
        std::fprintf(stderr, "%s\n", outcome.reason.c_str());
        return 1;
    }
    const double seconds =
        bresk::DecodeMono(argv[1], bresk::ConversionStage(quiet, quiet, 0, 1)).seconds();
    std::printf("%.1f %.3f\n", ms, seconds);
    return 0;
}
