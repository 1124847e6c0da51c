#pragma once
// The boxes a save shows, before its question, about the audio files it is
// about to copy.

#include <optional>
#include <string>
#include <vector>

#include "audio/AudioFacts.h"

namespace bresk {

struct CheckedAudio {
    std::string path;  // as the user chose it
    AudioFacts facts;
    // Why the conversion the box offered failed for this file; empty when
    // it was not tried.
    std::string notConverted;
};

struct SaveAudioWarnings {
    // Names each file the device cannot play and why; asks whether to save
    // all the same (a warning, Yes and No, No by default). Files that play
    // unlike the factory messages are listed in it as a note.
    std::optional<std::string> unplayable;
    // Without unplayable files: the files that play unlike the factory
    // messages, in a box of their own (information, OK) that the user can
    // turn off for the session.
    std::optional<std::string> unlikeFactory;
    // The files either box lists, each once, in the order given: those its
    // convert button has converted for the device.
    std::vector<std::string> listed;
};

SaveAudioWarnings SaveWarnings(const std::vector<CheckedAudio>& files);

// The check box of the note's own box.
inline constexpr char kHideUnlikeFactory[] = "Больше не показывать до закрытия программы";

// The wait panel's phase while the chosen files are still being checked.
inline constexpr char kCheckingPhase[] = "Проверка звуковых файлов. Ждите....";

}  // namespace bresk
