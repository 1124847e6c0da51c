#pragma once
// Looks inside an audio file. The program's inspector is MpegInspector
// (libmpg123); tests hand the window others.

#include <filesystem>

#include "audio/AudioFacts.h"

namespace bresk {

class AudioInspector {
public:
    virtual ~AudioInspector() = default;
    // Reads the whole file; never throws for what the file holds or lacks.
    // Called on a worker thread, possibly several at once.
    virtual AudioFacts inspect(const std::filesystem::path& file) const = 0;
};

}  // namespace bresk
