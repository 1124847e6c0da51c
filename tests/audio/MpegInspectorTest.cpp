// The audio check over real files: the factory messages pass, files the
// device cannot play are refused with their reason, files that play unlike
// the factory messages say how they differ.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "audio/AudioVerdict.h"
#include "audio/MpegInspector.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

using bresk::AudioFault;
using bresk::Playability;

namespace {

// Each row makes its file through a function, so a fixture is read when the row's own test runs
// and not while the static table is built before main.
struct Case {
    const char* name;
    std::function<std::string()> bytes;
    AudioFault fault;
    Playability playability;
    std::string hint;  // CheckHint: the format, the differences or the reason
};

std::string factory(const char* name) {
    return bresk::test::FactoryMessage(name);
}

// The hint has three shapes. A factory file gives its format line only. A playable one adds a
// second line naming just the properties that differ: Stereo320 lists the bitrate and stereo but
// not 44,1 кГц, which msg.mp3 has as well. An unplayable one gives the reason instead of the
// format. The tag row appends 3 + 125 = 128 bytes, the size of an ID3v1 tag, and stays a factory
// file, while 500 bytes of other data after the last frame count as a damaged frame at 0:05.
const Case kCases[] = {
    {"alarm1", [] { return factory("alarm1.mp3"); }, AudioFault::None, Playability::Factory,
     "MP3, 128 кбит/с, моно, 48 кГц, 0:07"},
    {"alarm2", [] { return factory("alarm2.mp3"); }, AudioFault::None, Playability::Factory,
     "MP3, 128 кбит/с, моно, 48 кГц, 0:09"},
    {"msg", [] { return factory("msg.mp3"); }, AudioFault::None, Playability::Factory,
     "MP3, 128 кбит/с, моно, 44,1 кГц, 0:05"},
    {"test", [] { return factory("test.mp3"); }, AudioFault::None, Playability::Factory,
     "MP3, 128 кбит/с, моно, 48 кГц, 0:05"},
    {"WithId3v1TagAtTheEnd", [] { return factory("test.mp3") + "TAG" + std::string(125, ' '); },
     AudioFault::None, Playability::Factory, "MP3, 128 кбит/с, моно, 48 кГц, 0:05"},
    {"WaveRenamed", [] { return bresk::test::AudioFixture("wave-renamed.mp3"); },
     AudioFault::NotMpeg, Playability::Unplayable,
     "Прибор не сможет воспроизвести этот файл: это не звук MP3."},
    {"Truncated", [] { return bresk::test::CutInHalf(factory("alarm1.mp3")); }, AudioFault::Cut,
     Playability::Unplayable, "Прибор не сможет воспроизвести этот файл: файл обрезан на 0:03."},
    {"DamagedFrameInTheMiddle",
     [] { return bresk::test::DamagedInTheMiddle(factory("alarm1.mp3")); }, AudioFault::Damaged,
     Playability::Unplayable, "Прибор не сможет воспроизвести этот файл: повреждён кадр на 0:03."},
    {"TextAppended", [] { return factory("msg.mp3") + std::string(500, 'x'); }, AudioFault::Damaged,
     Playability::Unplayable, "Прибор не сможет воспроизвести этот файл: повреждён кадр на 0:05."},
    {"Empty", [] { return std::string(); }, AudioFault::Empty, Playability::Unplayable,
     "Прибор не сможет воспроизвести этот файл: файл пуст."},
    {"Text", [] { return std::string("Текст сообщения: «Внимание! Пожарная тревога!»\r\n"); },
     AudioFault::NotMpeg, Playability::Unplayable,
     "Прибор не сможет воспроизвести этот файл: это не звук MP3."},
    {"Stereo320", [] { return bresk::test::AudioFixture("stereo-320.mp3"); }, AudioFault::None,
     Playability::Plays,
     "MP3, 320 кбит/с, стерео, 44,1 кГц, 0:01\r\n"
     "Отличается от заводских сообщений: 320 кбит/с, стерео."},
    {"Rate22050", [] { return bresk::test::AudioFixture("rate-22050.mp3"); }, AudioFault::None,
     Playability::Plays,
     "MP3, 64 кбит/с, моно, 22,05 кГц, 0:01\r\n"
     "Отличается от заводских сообщений: 64 кбит/с, 22,05 кГц."},
    {"Id3v24", [] { return bresk::test::RetaggedAsId3v24(factory("test.mp3")); }, AudioFault::None,
     Playability::Plays,
     "MP3, 128 кбит/с, моно, 48 кГц, 0:05\r\nОтличается от заводских сообщений: тег ID3v2.4."},
    {"Vbr", [] { return bresk::test::AudioFixture("vbr.mp3"); }, AudioFault::None,
     Playability::Plays,
     "MP3, в среднем 124 кбит/с, моно, 44,1 кГц, 0:01\r\n"
     "Отличается от заводских сообщений: переменный битрейт."},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would print the raw bytes of the row.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The plain tests further down use another suite name, since googletest does not allow TEST and a
// fixture class in one suite.
class MpegCheck : public ::testing::TestWithParam<Case> {};

TEST_P(MpegCheck, GivesTheVerdictAndFormat) {
    const Case& c = GetParam();
    const std::string bytes = c.bytes();
    bresk::test::TempDir folder;
    // The name is the same for every row, so the verdict has to come from the content: the WAVE
    // file and the text are called .mp3 too.
    const auto file = folder.path() / "chosen.mp3";
    bresk::test::writeFile(file, bytes);

    const bresk::AudioFacts facts = bresk::MpegInspector().inspect(file);

    EXPECT_EQ(facts.fault, c.fault);
    EXPECT_EQ(bresk::JudgeAudio(facts).playability, c.playability);
    EXPECT_EQ(bresk::CheckHint(facts), c.hint);
    // The size is that of the whole file, also for refused files: 0 for the empty one, and for the
    // tagged one the 128 bytes of the tag are included.
    EXPECT_EQ(facts.bytes, bytes.size());
    const std::vector<std::uint8_t> memory(bytes.begin(), bytes.end());
    // The two entry points are compared through the equality of AudioFacts, so a change to one of
    // them that alters a result has to be made in the other as well.
    EXPECT_EQ(bresk::InspectMpegBytes(memory), facts) << "a file and its bytes alike";
}

// The row's name becomes the end of the test's name, so it must be unique and hold only ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, MpegCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MpegCheckFacts, FactoryMessageFigures) {
    const std::string bytes = factory("alarm1.mp3");
    const bresk::AudioFacts facts =
        bresk::InspectMpegBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(facts.mpegVersion, 10);
    EXPECT_EQ(facts.layer, 3);
    EXPECT_EQ(facts.sampleRate, 48000);
    EXPECT_EQ(facts.channels, 1);
    EXPECT_EQ(facts.bitrateKbps, 128);
    EXPECT_FALSE(facts.variableBitrate);
    EXPECT_FALSE(facts.formatChanges);
    EXPECT_EQ(facts.id3v2Version, 3);
    // 384 bytes a frame after the 136 bytes of the tag, the Info frame counted.
    EXPECT_EQ(facts.frames, (bytes.size() - 136) / 384);
    // An MPEG-1 layer III frame holds 1152 samples, which is 24 ms at 48 kHz. At 128 kbit/s that
    // is 3072 bits, the 384 bytes a frame used above.
    EXPECT_DOUBLE_EQ(facts.seconds, static_cast<double>(facts.frames) * 1152 / 48000);
}

// A folder exists but has no bytes to inspect, so it gets the same fault as a path where nothing
// is.
TEST(MpegCheckFacts, MissingAndFolderPathsAreMissingFiles) {
    bresk::test::TempDir folder;
    EXPECT_EQ(bresk::MpegInspector().inspect(folder.path() / "нет.mp3").fault, AudioFault::Missing);
    EXPECT_EQ(bresk::MpegInspector().inspect(folder.path()).fault, AudioFault::Missing);
}

// Two MPEG streams of other formats joined in one file.
TEST(MpegCheckFacts, AFormatChangeInsideTheFileIsADifference) {
    // The first 136 bytes of alarm1.mp3 are its tag. Dropping them makes its 48 kHz frames follow
    // directly on the 44,1 kHz frames of msg.mp3, with the change of format as the only
    // irregularity.
    const std::string bytes = factory("msg.mp3") + factory("alarm1.mp3").substr(136);
    const bresk::AudioFacts facts =
        bresk::InspectMpegBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // Each half has a factory format by itself, so the change between them is the single
    // difference, and it is no fault.
    EXPECT_EQ(facts.fault, AudioFault::None);
    EXPECT_TRUE(facts.formatChanges);
    EXPECT_EQ(bresk::JudgeAudio(facts).differences,
              std::vector<std::string>{"формат меняется внутри файла"});
}

}  // namespace
