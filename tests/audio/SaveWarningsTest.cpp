// The save's boxes about the audio files it copies: unplayable files in a
// question, files unlike the factory messages as its note or in a box of
// their own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SaveWarnings.h"

using bresk::AudioFacts;
using bresk::AudioFault;
using bresk::CheckedAudio;

namespace {

// Everything but the bitrate and the channels is fixed at factory values, so those two alone
// decide the result: 128 and 1 make a factory file, 320 and 2 one with two differences.
AudioFacts mp3(int kbps, int channels) {
    AudioFacts facts;
    facts.mpegVersion = 10;
    facts.layer = 3;
    facts.sampleRate = 48000;
    facts.channels = channels;
    facts.bitrateKbps = kbps;
    facts.id3v2Version = 3;
    // The frames and the seconds agree: 100 frames × 1152 samples / 48000 Hz = 2.4 s.
    facts.frames = 100;
    facts.seconds = 2.4;
    return facts;
}

// Only the fault is set, since the texts for unplayable files are built from the path and the
// fault.
AudioFacts faulty(AudioFault fault) {
    AudioFacts facts;
    facts.fault = fault;
    return facts;
}

const CheckedAudio kFactory{"C:\\Звуки\\тревога.mp3", mp3(128, 1)};
const CheckedAudio kStereo{"C:\\Звуки\\музыка.mp3", mp3(320, 2)};
const CheckedAudio kWave{"C:\\Звуки\\запись.mp3", faulty(AudioFault::NotMpeg)};
const CheckedAudio kEmpty{"D:\\пусто.mp3", faulty(AudioFault::Empty)};

// Both the note inside the question and the separate box start with this title, so the tests share
// it.
const char kNoteTitle[] =
    "Воспроизводятся, но отличаются от заводских сообщений (MP3, 128 кбит/с, моно, 44,1 или "
    "48 кГц):";

TEST(SaveWarnings, NothingForFactoryFormatFilesOrNoFiles) {
    const bresk::SaveAudioWarnings none = bresk::SaveWarnings({});
    EXPECT_FALSE(none.unplayable);
    EXPECT_FALSE(none.unlikeFactory);
    const bresk::SaveAudioWarnings factory = bresk::SaveWarnings({kFactory, kFactory});
    EXPECT_FALSE(factory.unplayable);
    EXPECT_FALSE(factory.unlikeFactory);
}

// The factory file between the two bad ones leaves no trace, and the lines keep the order of the
// files.
TEST(SaveWarnings, NamesEachUnplayableFileAndWhyThenAsks) {
    const bresk::SaveAudioWarnings warnings = bresk::SaveWarnings({kWave, kFactory, kEmpty});
    // An ASSERT, because the next check dereferences the optional.
    ASSERT_TRUE(warnings.unplayable);
    EXPECT_EQ(*warnings.unplayable,
              "Файл C:\\Звуки\\запись.mp3: это не звук MP3, прибор не сможет его "
              "воспроизвести.\r\n"
              "Файл D:\\пусто.mp3: файл пуст, прибор не сможет его воспроизвести.\r\n"
              "Записать всё равно?");
    EXPECT_FALSE(warnings.unlikeFactory);
}

// The stereo file is passed first, yet the unplayable file leads the text. The note follows after
// a blank line, and the question stays last, after another one.
TEST(SaveWarnings, FilesUnlikeTheFactoryOnesAreANoteOfTheQuestion) {
    const bresk::SaveAudioWarnings warnings = bresk::SaveWarnings({kStereo, kWave});
    ASSERT_TRUE(warnings.unplayable);
    EXPECT_EQ(*warnings.unplayable,
              "Файл C:\\Звуки\\запись.mp3: это не звук MP3, прибор не сможет его "
              "воспроизвести.\r\n\r\n" +
                  std::string(kNoteTitle) +
                  "\r\nC:\\Звуки\\музыка.mp3: 320 кбит/с, стерео.\r\n\r\n"
                  "Записать всё равно?");
    EXPECT_FALSE(warnings.unlikeFactory) << "one box";
}

// Without an unplayable file there is nothing to decide, so the box ends with the file's line and
// asks no question.
TEST(SaveWarnings, FilesUnlikeTheFactoryOnesAloneGetABoxOfTheirOwn) {
    const bresk::SaveAudioWarnings warnings = bresk::SaveWarnings({kFactory, kStereo});
    EXPECT_FALSE(warnings.unplayable);
    ASSERT_TRUE(warnings.unlikeFactory);
    EXPECT_EQ(*warnings.unlikeFactory,
              std::string(kNoteTitle) + "\r\nC:\\Звуки\\музыка.mp3: 320 кбит/с, стерео.");
}

// The list joins unplayable files and playable ones that differ. The wave file is passed twice and
// listed once, and factory files are left out.
TEST(SaveWarnings, ListsEachFileTheConvertButtonConvertsOnce) {
    EXPECT_EQ(bresk::SaveWarnings({kFactory, kWave, kStereo, kWave}).listed,
              (std::vector<std::string>{kWave.path, kStereo.path}));
    EXPECT_EQ(bresk::SaveWarnings({kFactory, kStereo}).listed,
              std::vector<std::string>{kStereo.path});
    EXPECT_TRUE(bresk::SaveWarnings({kFactory}).listed.empty());
}

// The reason goes on a line of its own right after the file's line, in the question and in the
// separate box alike. Copies are changed, so the shared constants keep their empty reason for the
// other tests.
TEST(SaveWarnings, SaysWhyAFileWasNotConvertedUnderItsLine) {
    CheckedAudio wave = kWave;
    wave.notConverted = "Формат файла не распознан.";
    CheckedAudio stereo = kStereo;
    stereo.notConverted = "В файле нет звука.";
    EXPECT_EQ(*bresk::SaveWarnings({wave}).unplayable,
              "Файл C:\\Звуки\\запись.mp3: это не звук MP3, прибор не сможет его "
              "воспроизвести.\r\nНе удалось преобразовать. Формат файла не распознан.\r\n"
              "Записать всё равно?");
    EXPECT_EQ(*bresk::SaveWarnings({stereo}).unlikeFactory,
              std::string(kNoteTitle) +
                  "\r\nC:\\Звуки\\музыка.mp3: 320 кбит/с, стерео.\r\nНе удалось "
                  "преобразовать. В файле нет звука.");
}

}  // namespace
