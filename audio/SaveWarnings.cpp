#include "audio/SaveWarnings.h"

#include "audio/AudioVerdict.h"

namespace bresk {

namespace {

constexpr char kUnlikeFactoryTitle[] =
    "Воспроизводятся, но отличаются от заводских сообщений (MP3, 128 кбит/с, моно, "
    "44,1 или 48 кГц):";

std::string noteLines(const std::vector<CheckedAudio>& files) {
    std::string lines;
    for (const CheckedAudio& file : files) {
        const AudioVerdict verdict = JudgeAudio(file.facts);
        if (verdict.playability != Playability::Plays) {
            continue;
        }
        lines += "\r\n" + file.path + ": " + DifferencesText(verdict) + ".";
    }
    return lines;
}

}  // namespace

SaveAudioWarnings SaveWarnings(const std::vector<CheckedAudio>& files) {
    std::string unplayable;
    for (const CheckedAudio& file : files) {
        const AudioVerdict verdict = JudgeAudio(file.facts);
        if (verdict.playability == Playability::Unplayable) {
            unplayable += "Файл " + file.path + ": " + verdict.reason +
                          ", прибор не сможет его воспроизвести.\r\n";
        }
    }
    const std::string note = noteLines(files);
    SaveAudioWarnings warnings;
    if (!unplayable.empty()) {
        warnings.unplayable =
            unplayable +
            (note.empty() ? "" : "\r\n" + std::string(kUnlikeFactoryTitle) + note + "\r\n\r\n") +
            "Записать всё равно?";
    } else if (!note.empty()) {
        warnings.unlikeFactory = kUnlikeFactoryTitle + note;
    }
    return warnings;
}

}  // namespace bresk
