/*
 * Checks the audio files built into the program in two ways: against the files in the source tree,
 * and by walking their MP3 frames with the readers from Mp3Headers. Each case names one resource,
 * which the fixture loads afresh before the test body runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "device/DeviceIoError.h"
#include "device/TextLines.h"
#include "resources/EmbeddedFactoryAudio.h"
#include "tests/restore/Mp3Headers.h"

namespace {

struct AudioCase {
    const char* name;
    const char* file;  // in resources/audio
    int sampleRate;
    std::size_t nearSize;  // the size it should come near, within 5 %
};

// Names the case in the test list.
void PrintTo(const AudioCase& c, std::ostream* out) {
    *out << c.name;
}

class EmbeddedAudio : public ::testing::TestWithParam<AudioCase> {
protected:
    const std::vector<std::uint8_t> bytes = bresk::EmbeddedFactoryAudio().read(GetParam().name);
};

TEST_P(EmbeddedAudio, IsTheFileFromTheSourceTreeByteForByte) {
    const std::string source = bresk::ReadTextFile(std::filesystem::path(BRESK_SOURCE_DIR) /
                                                   "resources" / "audio" / GetParam().file);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole MP3 files.
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == source);
}

// The device plays MPEG-1 Layer III at 128 kbit/s constant, mono, behind an
// ID3v2.3 tag; every frame is checked, up to the last byte.
TEST_P(EmbeddedAudio, IsWhatTheDevicePlays) {
    const std::span<const std::uint8_t> all(bytes);
    const std::optional<bresk::test::Id3v2Header> tag = bresk::test::ReadId3v2Header(all);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->majorVersion, 3);

    std::size_t frames = 0;
    // The tag size includes its own header, so this is where the first frame must start.
    std::size_t offset = tag->tagSize;
    while (offset < all.size()) {
        const auto frame = bresk::test::ReadMp3FrameHeader(all.subspan(offset));
        ASSERT_TRUE(frame) << "no frame at byte " << offset;
        EXPECT_TRUE(frame->mpeg1);
        EXPECT_EQ(frame->layer, 3);
        EXPECT_EQ(frame->bitrateKbps, 128);
        EXPECT_EQ(frame->sampleRate, GetParam().sampleRate);
        EXPECT_TRUE(frame->mono);
        // ReadMp3FrameHeader leaves the length at 0 for anything but MPEG-1 Layer III; without
        // this stop the loop would stay at the same offset forever.
        ASSERT_GT(frame->frameLength, 0u);
        offset += frame->frameLength;
        ++frames;
    }
    // A last frame that was cut short would carry offset past the end: with 384-byte frames and
    // only 300 bytes left, it would overshoot by 84.
    EXPECT_EQ(offset, all.size()) << "the last frame is whole";
    EXPECT_GT(frames, 100u);
    EXPECT_NEAR(static_cast<double>(all.size()), static_cast<double>(GetParam().nearSize),
                GetParam().nearSize * 0.05);
}

INSTANTIATE_TEST_SUITE_P(Factory, EmbeddedAudio,
                         ::testing::Values(AudioCase{"ALARM1", "alarm1.mp3", 48000, 111386},
                                           AudioCase{"ALARM2", "alarm2.mp3", 48000, 139826},
                                           AudioCase{"MSG", "msg.mp3", 44100, 82564},
                                           AudioCase{"TEST", "test.mp3", 48000, 74816}));

// Names match in exact letter case: ALARM1 exists, alarm1 does not. An unknown name throws rather
// than returning empty data.
TEST(EmbeddedFactoryAudio, KnowsNoOtherName) {
    const bresk::EmbeddedFactoryAudio audio;
    for (const char* name : {"alarm1", "Msg", "ALARM3", "PUO", ""}) {
        EXPECT_THROW(audio.read(name), bresk::DeviceIoError) << name;
    }
}

}  // namespace
