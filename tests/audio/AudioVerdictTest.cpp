// What the check's findings mean: the verdict, its reason or differences,
// the format line, the durations.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "audio/AudioVerdict.h"

using bresk::AudioFacts;
using bresk::AudioFault;
using bresk::Playability;

namespace {

// A factory message's findings: 7 seconds of MPEG-1 Layer III.
AudioFacts factoryFacts() {
    // The values fit together: 291 frames of 1152 samples at 48000 Hz last 6.984 seconds, which
    // the format line rounds to 0:07. The fault is left at its default, which the checks below
    // take as no fault.
    AudioFacts facts;
    facts.bytes = 112000;
    facts.mpegVersion = 10;
    facts.layer = 3;
    facts.sampleRate = 48000;
    facts.channels = 1;
    facts.bitrateKbps = 128;
    facts.id3v2Version = 3;
    facts.frames = 291;
    facts.seconds = 6.984;
    return facts;
}

// The change is applied to a fresh copy of the factory findings, so a case lists only what differs
// from them. A plain function pointer is enough because the lambdas capture nothing.
struct Case {
    const char* name;
    void (*change)(AudioFacts&);
    bresk::AudioVerdict verdict;
    std::string format;
};

// An expected verdict holds the playability, the reason and the differences. Unplayable cases have
// a reason and no differences, Plays cases have differences and an empty reason, and Factory cases
// have neither.
const Case kCases[] = {
    {"Factory",
     [](AudioFacts&) {},
     {Playability::Factory, "", {}},
     "MP3, 128 кбит/с, моно, 48 кГц, 0:07"},
    {"At44100WithoutTag",
     [](AudioFacts& f) {
         // Neither 44100 Hz nor a missing tag, given as version 0, counts as a difference. The
         // length stays 0:07 because it comes from the seconds field, not from frames and rate.
         f.sampleRate = 44100;
         f.id3v2Version = 0;
     },
     {Playability::Factory, "", {}},
     "MP3, 128 кбит/с, моно, 44,1 кГц, 0:07"},
    {"EverythingDiffers",
     [](AudioFacts& f) {
         // The differences come in a fixed order: format change, bitrate, channels, rate, tag. The
         // MPEG version adds no entry of its own.
         f.mpegVersion = 20;
         f.sampleRate = 22050;
         f.channels = 2;
         f.bitrateKbps = 160;
         f.id3v2Version = 4;
         f.formatChanges = true;
     },
     {Playability::Plays,
      "",
      {"формат меняется внутри файла", "160 кбит/с", "стерео", "22,05 кГц", "тег ID3v2.4"}},
     "MP3, 160 кбит/с, стерео, 22,05 кГц, 0:07"},
    {"Variable",
     [](AudioFacts& f) {
         // For a variable bitrate the number is shown as an average, and the difference names the
         // variability instead of a value.
         f.variableBitrate = true;
         f.bitrateKbps = 128;
     },
     {Playability::Plays, "", {"переменный битрейт"}},
     "MP3, в среднем 128 кбит/с, моно, 48 кГц, 0:07"},
    {"EightKilohertz",
     [](AudioFacts& f) { f.sampleRate = 8000; },
     {Playability::Plays, "", {"8 кГц"}},
     "MP3, 128 кбит/с, моно, 8 кГц, 0:07"},
    {"Id3v22",
     [](AudioFacts& f) { f.id3v2Version = 2; },
     {Playability::Plays, "", {"тег ID3v2.2"}},
     "MP3, 128 кбит/с, моно, 48 кГц, 0:07"},
    {"LayerTwo",
     [](AudioFacts& f) { f.layer = 2; },
     {Playability::Unplayable, "это MPEG Layer II, а не MP3", {}},
     "MPEG Layer II, 128 кбит/с, моно, 48 кГц, 0:07"},
    {"LayerOne",
     [](AudioFacts& f) { f.layer = 1; },
     {Playability::Unplayable, "это MPEG Layer I, а не MP3", {}},
     "MPEG Layer I, 128 кбит/с, моно, 48 кГц, 0:07"},
    {"Missing",
     [](AudioFacts& f) { f = {.fault = AudioFault::Missing}; },
     {Playability::Unplayable, "файл не найден", {}},
     ""},
    {"Unreadable",
     [](AudioFacts& f) { f = {.fault = AudioFault::Unreadable}; },
     {Playability::Unplayable, "файл не читается", {}},
     ""},
    {"Empty",
     [](AudioFacts& f) { f = {.fault = AudioFault::Empty}; },
     {Playability::Unplayable, "файл пуст", {}},
     ""},
    {"NotMpeg",
     [](AudioFacts& f) { f = {.bytes = 9, .fault = AudioFault::NotMpeg}; },
     {Playability::Unplayable, "это не звук MP3", {}},
     ""},
    {"Damaged",
     [](AudioFacts& f) {
         // The position is rounded, not cut off: 75.9 seconds become 76, shown as 1:16. The other
         // findings are kept here, so the format line is still written, while the cases that reset
         // them expect an empty one.
         f.fault = AudioFault::Damaged;
         f.faultSeconds = 75.9;
     },
     {Playability::Unplayable, "повреждён кадр на 1:16", {}},
     "MP3, 128 кбит/с, моно, 48 кГц, 0:07"},
    {"Cut",
     [](AudioFacts& f) {
         // Here rounding goes down, from 3.4 to 0:03.
         f.fault = AudioFault::Cut;
         f.faultSeconds = 3.4;
     },
     {Playability::Unplayable, "файл обрезан на 0:03", {}},
     "MP3, 128 кбит/с, моно, 48 кГц, 0:07"},
    {"Undecodable",
     [](AudioFacts& f) {
         // Zero is a real position, the first frame, and is shown as 0:00 rather than left out.
         f.fault = AudioFault::Undecodable;
         f.faultSeconds = 0;
     },
     {Playability::Unplayable, "кадр на 0:00 не декодируется", {}},
     "MP3, 128 кбит/с, моно, 48 кГц, 0:07"},
};

// GoogleTest finds this function by the argument's type and prints the name in place of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class Verdict : public ::testing::TestWithParam<Case> {};

TEST_P(Verdict, SaysWhetherAndHowTheDevicePlaysIt) {
    AudioFacts facts = factoryFacts();
    GetParam().change(facts);
    EXPECT_EQ(bresk::JudgeAudio(facts), GetParam().verdict);
    EXPECT_EQ(bresk::FormatText(facts), GetParam().format);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Findings, Verdict, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckHint, ShowsTheFormatTheDifferencesOrTheReason) {
    AudioFacts facts = factoryFacts();
    EXPECT_EQ(bresk::CheckHint(facts), "MP3, 128 кбит/с, моно, 48 кГц, 0:07");
    // The channels are set first, yet the hint names the bitrate first: the order is the
    // verdict's, not that of the changes.
    facts.channels = 2;
    facts.bitrateKbps = 320;
    EXPECT_EQ(bresk::CheckHint(facts),
              "MP3, 320 кбит/с, стерео, 48 кГц, 0:07\r\n"
              "Отличается от заводских сообщений: 320 кбит/с, стерео.");
    // The stereo and 320 kbit/s findings are still set, but a fault takes over the whole hint:
    // neither the format line nor the differences remain.
    facts.fault = AudioFault::Cut;
    facts.faultSeconds = 62;
    EXPECT_EQ(bresk::CheckHint(facts),
              "Прибор не сможет воспроизвести этот файл: файл обрезан на 1:02.");
}

TEST(DurationText, MinutesAndSecondsOrHoursRounded) {
    // Rounding comes before the split into minutes, so 59.6 carries over to 1:00 instead of giving
    // 0:60. A half goes up, 3599.4 stays below the hour, minutes get two digits once hours are
    // shown, and a negative length counts as zero.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},    {0.49, "0:00"},    {0.5, "0:01"},     {6.96, "0:07"},    {59.6, "1:00"},
        {754, "12:34"}, {3599.4, "59:59"}, {3600, "1:00:00"}, {3723, "1:02:03"}, {-1, "0:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(bresk::DurationText(seconds), text) << seconds;
    }
}

}  // namespace
