#pragma once
// Audio files for the audio check: the factory messages the program
// carries, the encoded fixtures of tests/audio/fixtures
// (scripts/make-audio-fixtures.sh), and files made from them here.

#include <filesystem>
#include <string>

#include "tests/support/FileBytes.h"

namespace bresk::test {

// A factory message by file name ("alarm1.mp3"): MPEG-1 Layer III,
// 128 kbit/s, mono, with an ID3v2.3 tag.
inline std::string FactoryMessage(const std::string& name) {
    return readFile(std::filesystem::path(BRESK_SOURCE_DIR) / "resources" / "audio" / name);
}

// An encoded fixture by file name ("stereo-320.mp3").
inline std::string AudioFixture(const std::string& name) {
    return readFile(std::filesystem::path(BRESK_SOURCE_DIR) / "tests" / "audio" / "fixtures" /
                    name);
}

// The file with its second half cut away, inside a frame.
inline std::string CutInHalf(const std::string& mp3) {
    return mp3.substr(0, mp3.size() / 2 + 7);
}

// The file with 600 zero bytes in its middle, more than a frame: at least
// one frame header is gone.
inline std::string DamagedInTheMiddle(std::string mp3) {
    mp3.replace(mp3.size() / 2, 600, 600, '\0');
    return mp3;
}

// The factory message with its tag marked as ID3v2.4 (the version byte of
// the tag's header); its few short frames read the same in both versions.
inline std::string RetaggedAsId3v24(std::string mp3) {
    mp3[3] = '\x04';
    return mp3;
}

}  // namespace bresk::test
