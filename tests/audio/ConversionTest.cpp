// Conversion of recordings of every kind to the factory messages' format:
// each result passes the audio check as a factory message, is as loud as
// the spoken factory messages, stays under the peak limit and lasts as long
// as its source; a file that cannot be converted, or a cancelled
// conversion, leaves no file and a reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "audio/AudioDecoder.h"
#include "audio/AudioVerdict.h"
#include "audio/Conversion.h"
#include "audio/Loudness.h"
#include "audio/Mp3Encoder.h"
#include "audio/MpegInspector.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Recordings.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using bresk::test::Recording;
using bresk::test::WriteRecording;

namespace {

// Keeps each reported fraction in order, both for the checks on progress and for CancelAt, which
// reads the latest one.
class NoProgress : public bresk::ConversionProgress {
public:
    void advanced(double fraction) override { fractions.push_back(fraction); }
    std::vector<double> fractions;
};

// Cancelled once the progress has reached a point.
class CancelAt : public bresk::ConversionCancel {
public:
    // Only a reference is kept, so the progress must outlive this object and be the same one that
    // the conversion reports to.
    CancelAt(const NoProgress& progress, double at) : progress_(progress), at_(at) {}
    bool cancelled() const override {
        // The empty check must come first, since back() on an empty vector is undefined. It also
        // means that nothing is cancelled before the first report, even with a point of 0.
        return !progress_.fractions.empty() && progress_.fractions.back() >= at_;
    }

private:
    const NoProgress& progress_;
    double at_;
};

bresk::MonoAudio decoded(const fs::path& file) {
    NoProgress progress;
    // Fractions end at 1, so a point of 2 is never reached. The tests below use the same value for
    // conversions that must run through.
    const CancelAt never(progress, 2);
    return bresk::DecodeMono(file, bresk::ConversionStage(progress, never, 0, 1));
}

// The spoken factory messages' mean integrated loudness, as decoded.
double factoryLoudness() {
    // The mean is taken over the two LUFS values themselves, not over their energies.
    double sum = 0;
    for (const char* name : {"msg.mp3", "test.mp3"}) {
        const auto audio = decoded(fs::path(BRESK_SOURCE_DIR) / "resources" / "audio" / name);
        sum += bresk::MeasureIntegrated(audio.samples, audio.rate);
    }
    return sum / 2;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted to make comparisons
    // with a fixed list reliable.
    std::sort(names.begin(), names.end());
    return names;
}

// The source is written by make at a path the test chooses, under the name in file. A
// std::function is needed because some makers carry a captured recording.
struct Source {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> make;
};

Source recorded(const char* name, const char* file, Recording recording) {
    // The recording is captured by value: the lambda runs in the tests, long after this function's
    // parameter is gone.
    return {name, file, [recording](const fs::path& at) { WriteRecording(at, recording); }};
}

void PrintTo(const Source& source, std::ostream* out) {
    *out << source.name;
}

// The Windows build's conversions are compared under Wine with the Linux
// build's (scripts/test-windows-under-wine.sh): the Linux suite keeps each
// source and its result in the folder BRESK_KEEP_CONVERSIONS names, the
// Windows suite converts the same sources where BRESK_COMPARE_CONVERSIONS
// names that folder.
std::optional<fs::path> folderNamedBy(const char* variable) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as not set. The pointer is tested before it is read,
    // as getenv gives null for an unknown name.
    return value && *value ? std::optional<fs::path>(value) : std::nullopt;
}

fs::path keptResult(const fs::path& folder, const Source& source) {
    // The result is named after the case and the source keeps its own file name, so both can lie
    // in one folder: StereoMp3At320.mp3 beside stereo-320.mp3.
    return folder / (std::string(source.name) + ".mp3");
}

void keepForTheOtherBuild(const Source& source, const fs::path& file, const fs::path& result) {
    // Without the variable nothing is copied. Overwriting is asked for because copy_file otherwise
    // fails on the files of an earlier run.
    if (const auto folder = folderNamedBy("BRESK_KEEP_CONVERSIONS")) {
        fs::create_directories(*folder);
        fs::copy_file(file, *folder / source.file, fs::copy_options::overwrite_existing);
        fs::copy_file(result, keptResult(*folder, source), fs::copy_options::overwrite_existing);
    }
}

const int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// The sources differ in container, rate, channels and level. Those at 44100 Hz already have the
// rate of the converted file, while the ones at 8000 and 48000 Hz have to be resampled. The quiet
// and the clipping recording need their level moved in opposite directions to reach the same
// loudness.
const Source kSources[] = {
    recorded("StereoWav48k", "stereo.wav", {kWav16, 48000, 2, 3, 0.5}),
    recorded("MonoWav8k", "phone.wav", {kWav16, 8000, 1, 3, 0.5}),
    {"StereoMp3At320", "stereo-320.mp3",
     [](const fs::path& at) {
         bresk::test::writeFile(at, bresk::test::AudioFixture("stereo-320.mp3"));
     }},
    recorded("Flac", "voice.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 44100, 1, 3, 0.5}),
    recorded("Quiet", "quiet.wav", {kWav16, 44100, 1, 3, 0.003}),
    recorded("Clipping", "clipping.wav", {kWav16, 44100, 2, 3, 6}),
};

class Conversion : public ::testing::TestWithParam<Source> {};

TEST_P(Conversion, GivesAFactoryMessageAsLoudAndAsLong) {
    bresk::test::TempDir folder;
    const fs::path source = folder.path() / GetParam().file;
    GetParam().make(source);
    const fs::path target = folder.path() / "converted.mp3";
    NoProgress progress;
    const CancelAt never(progress, 2);

    const auto outcome = bresk::ConvertForDevice(source, target, progress, never);

    // A failed conversion ends the test here, since everything below reads the target file.
    ASSERT_EQ(outcome, (bresk::ConversionOutcome{true, false, {}}));
    const bresk::AudioFacts facts = bresk::MpegInspector().inspect(target);
    EXPECT_EQ(bresk::JudgeAudio(facts).playability, bresk::Playability::Factory)
        << bresk::CheckHint(facts);
    // Checked apart from the verdict, because 48000 Hz would pass as a factory message too.
    EXPECT_EQ(facts.sampleRate, 44100);
    // Loudness and peak are measured on the decoded MP3, so whatever the lossy encoding does to
    // them is included.
    const auto result = decoded(target);
    const bresk::Loudness loudness = bresk::MeasureLoudness(result.samples, result.rate);
    EXPECT_NEAR(loudness.integratedLufs, factoryLoudness(), 1.0);
    EXPECT_LT(loudness.truePeakDb, bresk::kTruePeakLimitDb);
    // One MP3 frame of 1152 samples, about 0.026 seconds at 44100 Hz, is the most the length may
    // differ, as the encoder writes whole frames.
    EXPECT_NEAR(result.seconds(), decoded(source).seconds(), 1152.0 / 44100);
    // Equal neighbours are allowed; a step backwards is not. The last report must be exactly 1.
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
    EXPECT_EQ(progress.fractions.back(), 1.0);
    // A temporary file left behind would make this three.
    EXPECT_EQ(filesIn(folder.path()).size(), 2U) << "the source and its converted file only";
    // This has to happen before the temporary folder goes out of scope. Failed EXPECT checks above
    // do not prevent the copy; only the failed ASSERT does.
    keepForTheOtherBuild(GetParam(), source, target);
}

INSTANTIATE_TEST_SUITE_P(Recordings, Conversion, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.name); });

// The same sources give the same file here as in the build that kept them
// (the same libraries' versions, the same compiler):
// byte for byte at the encoder's rate. Resampled, the same format, length
// and loudness only: soxr designs its filter with the C library's sin, cos
// and exp, whose last bits differ between glibc's and mingw-w64's.
class ConversionOfTheOtherBuild : public ::testing::TestWithParam<Source> {};

TEST_P(ConversionOfTheOtherBuild, GivesTheSameFile) {
    const auto kept = folderNamedBy("BRESK_COMPARE_CONVERSIONS");
    if (!kept) {
        GTEST_SKIP() << "BRESK_COMPARE_CONVERSIONS names no folder of another build's conversions";
    }
    bresk::test::TempDir folder;
    // The kept source is read rather than made again, so both builds convert the same input bytes.
    const fs::path source = *kept / GetParam().file;
    const fs::path target = folder.path() / "converted.mp3";
    const fs::path theirs = keptResult(*kept, GetParam());
    NoProgress progress;
    const CancelAt never(progress, 2);

    ASSERT_TRUE(bresk::ConvertForDevice(source, target, progress, never).converted);

    // The source's own rate decides how strict the comparison is. At the encoder's rate no
    // resampling takes place, and the early return leaves out the looser checks.
    if (decoded(source).rate == bresk::kEncodedRate) {
        const std::string here = bresk::test::readFile(target);
        const std::string there = bresk::test::readFile(theirs);
        // The form with both ends copes with files of different lengths: if one is the beginning
        // of the other, the reported position is the shorter one's size.
        const auto differs = std::mismatch(here.begin(), here.end(), there.begin(), there.end());
        // Comparing inside EXPECT_TRUE keeps the binary contents of both files out of the failure
        // message.
        EXPECT_TRUE(here == there)
            << here.size() << " bytes here, " << there.size()
            << " there; the first difference at byte " << differs.first - here.begin();
        return;
    }
    const bresk::AudioFacts facts = bresk::MpegInspector().inspect(target);
    EXPECT_EQ(bresk::JudgeAudio(facts).playability, bresk::Playability::Factory);
    const bresk::AudioFacts theirFacts = bresk::MpegInspector().inspect(theirs);
    EXPECT_EQ(facts, theirFacts) << "the same format and length: " << facts.frames << " frames and "
                                 << facts.bytes << " bytes here, " << theirFacts.frames << " and "
                                 << theirFacts.bytes << " there";
    const auto mine = decoded(target);
    const auto other = decoded(theirs);
    // The tolerance is a tenth of the one used against the factory messages, since both files come
    // from the same source.
    EXPECT_NEAR(bresk::MeasureIntegrated(mine.samples, mine.rate),
                bresk::MeasureIntegrated(other.samples, other.rate), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Recordings, ConversionOfTheOtherBuild, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    std::function<std::string()> bytes;  // nullptr: no file at all
    const char* reason;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

// The last case keeps only the first 44 bytes of a WAV file, the length of its plain header, so
// the format is recognised but no samples follow. That gives a reason of its own, different from
// that of an empty file.
const Refusal kRefusals[] = {
    {"Text", [] { return std::string("Внимание! Пожарная тревога!\r\n"); },
     "Формат файла не распознан: нужна звукозапись WAV, FLAC, Ogg или MP3."},
    {"Empty", [] { return std::string(); }, "Файл не удалось прочитать: файл пуст."},
    {"Missing", nullptr, "Файл не удалось прочитать: файл не найден."},
    {"DamagedMp3",
     [] { return bresk::test::DamagedInTheMiddle(bresk::test::FactoryMessage("alarm1.mp3")); },
     "Файл не удалось прочитать: повреждён кадр на 0:03."},
    {"WavWithoutSamples",
     [] { return bresk::test::AudioFixture("wave-renamed.mp3").substr(0, 44); },
     "В файле нет звука."},
};

class ConversionRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ConversionRefusal, GivesTheReasonAndNoFile) {
    bresk::test::TempDir folder;
    // The name ends in .mp3 whatever the bytes are. The WAV header is still recognised under it,
    // so the contents decide the format, not the extension.
    const fs::path source = folder.path() / "source.mp3";
    // An empty std::function tests as false, so the Missing case writes nothing, while the Empty
    // case writes a file of zero bytes.
    if (GetParam().bytes) {
        bresk::test::writeFile(source, GetParam().bytes());
    }
    NoProgress progress;
    const CancelAt never(progress, 2);

    const auto outcome =
        bresk::ConvertForDevice(source, folder.path() / "converted.mp3", progress, never);

    EXPECT_EQ(outcome, (bresk::ConversionOutcome{false, false, GetParam().reason}));
    EXPECT_FALSE(fs::exists(folder.path() / "converted.mp3"));
    // Output under the temporary name must be gone as well, not just the finished file.
    EXPECT_FALSE(fs::exists(folder.path() / "converted.mp3.part"));
}

INSTANTIATE_TEST_SUITE_P(Files, ConversionRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

class ConversionCancel : public ::testing::TestWithParam<double> {};

TEST_P(ConversionCancel, LeavesNoFile) {
    bresk::test::TempDir folder;
    const fs::path source = folder.path() / "stereo.wav";
    WriteRecording(source, {kWav16, 48000, 2, 3, 0.5});
    NoProgress progress;
    // The parameter is the fraction at which to stop: 0.0 cancels from the first report on, 0.7
    // lets the work go on until that much is reported.
    const CancelAt cancel(progress, GetParam());

    const auto outcome =
        bresk::ConvertForDevice(source, folder.path() / "converted.mp3", progress, cancel);

    EXPECT_EQ(outcome, (bresk::ConversionOutcome{false, true, "Преобразование отменено."}));
    // The whole folder is compared, so a leftover under any name fails the test, and so does a
    // lost source.
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"stereo.wav"});
}

// While decoding, and while encoding.
INSTANTIATE_TEST_SUITE_P(Points, ConversionCancel, ::testing::Values(0.0, 0.7));

// A click in a quiet recording is brought under the ceiling; the sound
// further away than the lookahead and the release keeps its level.
TEST(PeakLimiter, LowersOnlyAroundPeaksAboveTheCeiling) {
    // The limiter gets a ceiling of 0.5, a lookahead of 88 samples and a release of 2205, about 2
    // and 50 milliseconds at 44100 Hz.
    std::vector<float> samples(44100, 0.1F);
    samples[20000] = 1.0F;
    // The second peak is negative, so the limit has to hold for the absolute value, not only for
    // the maximum.
    samples[20001] = -0.9F;
    EXPECT_TRUE(bresk::LimitPeaks(samples, 0.5F, 88, 2205));
    EXPECT_LE(*std::max_element(samples.begin(), samples.end()), 0.5F);
    EXPECT_GE(*std::min_element(samples.begin(), samples.end()), -0.5F);
    // One sample beyond the lookahead, the level must not have changed at all.
    EXPECT_FLOAT_EQ(samples[20000 - 89], 0.1F);
    // The gain returns gradually, so ten release lengths later the level only has to be within 1
    // percent of the old one.
    EXPECT_NEAR(samples[20000 + 10 * 2205], 0.1F, 0.001F);
    EXPECT_LT(samples[19990], 0.1F) << "the gain falls before the click";

    const std::vector<float> under(100, 0.4F);
    std::vector<float> kept = under;
    // The result tells whether anything was lowered. With no peak above the ceiling it is false
    // and the samples stay exactly as they were.
    EXPECT_FALSE(bresk::LimitPeaks(kept, 0.5F, 88, 2205));
    EXPECT_EQ(kept, under);
}

// A sine at a quarter of the rate, its samples 45° off its crests, peaks
// 3 dB above them; a slow one peaks at its samples. Faded in and out, so
// that no edge rings over the crest.
struct PeakCase {
    const char* name;
    double cyclesPerSample;
    double phase;  // radians
    double amplitude;
    double truePeakDb;
};

// The expected peak is 20·log10 of the amplitude: 0.5 gives -6.02 dB and 0.25 gives -12.04 dB. Off
// the crest, the largest sample is only 0.5·sin 45° = 0.354, or -9.03 dB, so taking the highest
// sample would miss by 3 dB.
const PeakCase kPeaks[] = {
    {"QuarterRateOffCrest", 0.25, std::numbers::pi / 4, 0.5, -6.02},
    {"QuarterRateOnCrest", 0.25, 0, 0.5, -6.02},
    {"Slow", 1000.0 / 44100, 0, 0.25, -12.04},
};

class TruePeak : public ::testing::TestWithParam<PeakCase> {};

TEST_P(TruePeak, IsThePeakBetweenTheSamples) {
    const PeakCase& c = GetParam();
    constexpr std::size_t kLength = 44100;
    constexpr double kFade = 4410;
    std::vector<float> samples(kLength);
    for (std::size_t i = 0; i < kLength; ++i) {
        // This is the distance to the nearer end, capped at the fade's length. The raised cosine
        // below turns it into a gain of 0 at the edge, 0.5 after 2205 samples and 1 from 4410 on,
        // so the middle keeps its full amplitude.
        const double edge =
            std::min<double>(static_cast<double>(std::min(i, kLength - 1 - i)), kFade);
        const double fade = (1 - std::cos(std::numbers::pi * edge / kFade)) / 2;
        samples[i] = static_cast<float>(
            fade * c.amplitude *
            std::sin(2 * std::numbers::pi * c.cyclesPerSample * static_cast<double>(i) + c.phase));
    }
    EXPECT_NEAR(bresk::MeasureTruePeak(samples, 44100), c.truePeakDb, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Sines, TruePeak, ::testing::ValuesIn(kPeaks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConversionTarget, IsTheSpokenFactoryMessagesLoudness) {
    // The target is a constant in the code, so this ties it to the two audio files: if their
    // loudness changes, the constant has to follow.
    EXPECT_NEAR(bresk::kMessageLoudnessLufs, factoryLoudness(), 0.1);
}

TEST(ConvertedFilePath, TakesTheNameWithMp3OrTheNextFreeOne) {
    bresk::test::TempDir folder;
    // Only the name without its extension is taken from the source; its own folder plays no part.
    EXPECT_EQ(bresk::ConvertedFilePath(folder.path(), "/записи/Сообщение.wav"),
              folder.path() / "Сообщение.mp3");
    bresk::test::writeFile(folder.path() / "Сообщение.mp3", "");
    bresk::test::writeFile(folder.path() / "Сообщение (2).mp3", "");
    // The source itself already holds the wanted name, so it is not offered for overwriting.
    // Numbering starts at 2, and as that one is taken too, the answer is 3.
    EXPECT_EQ(bresk::ConvertedFilePath(folder.path(), folder.path() / "Сообщение.mp3"),
              folder.path() / "Сообщение (3).mp3");
}

}  // namespace
