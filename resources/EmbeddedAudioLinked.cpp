// The factory files linked into the program by FactoryAudio.S.

#include <cstdint>
#include <cstring>

#include "resources/EmbeddedAudioData.h"

extern "C" {
// Audio files that are part of the program image are found by name and handed out as views of
// their bytes, without a copy. Each file has a start and an end symbol, which kLinkedFiles pairs
// under a name for EmbeddedAudioData to search.
extern const std::uint8_t bresk_audio_alarm1[], bresk_audio_alarm1_end[];
extern const std::uint8_t bresk_audio_alarm2[], bresk_audio_alarm2_end[];
extern const std::uint8_t bresk_audio_msg[], bresk_audio_msg_end[];
extern const std::uint8_t bresk_audio_test[], bresk_audio_test_end[];
}

namespace bresk {

namespace {

struct LinkedFile {
    const char* name;
    const std::uint8_t* begin;
    // One past the last byte, so the length is end - begin.
    const std::uint8_t* end;
};

const LinkedFile kLinkedFiles[] = {
    {"ALARM1", bresk_audio_alarm1, bresk_audio_alarm1_end},
    {"ALARM2", bresk_audio_alarm2, bresk_audio_alarm2_end},
    {"MSG", bresk_audio_msg, bresk_audio_msg_end},
    {"TEST", bresk_audio_test, bresk_audio_test_end},
};

}  // namespace

std::optional<std::span<const std::uint8_t>> EmbeddedAudioData(const std::string& name) {
    for (const LinkedFile& file : kLinkedFiles) {
        if (name == file.name) {
            return std::span<const std::uint8_t>(file.begin, file.end);
        }
    }
    return std::nullopt;
}

}  // namespace bresk
