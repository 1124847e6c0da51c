/*
 * Builds the texts of the boxes from JudgeAudio's verdict on each file. SaveWarnings collects the
 * unplayable files itself, noteLines those that play but differ, and listedFiles the paths of
 * every file not judged Factory. At most one of the two texts is set: when some file is
 * unplayable, the note goes inside that text, ahead of its question.
 */
#include "audio/SaveWarnings.h"

#include <algorithm>

#include "audio/AudioVerdict.h"

namespace bresk {

namespace {

constexpr char kUnlikeFactoryTitle[] =
    "Воспроизводятся, но отличаются от заводских сообщений (MP3, 128 кбит/с, моно, "
    "44,1 или 48 кГц):";

// After a file's line: why the conversion offered before failed.
std::string notConvertedLine(const CheckedAudio& file) {
    return file.notConverted.empty() ? "" : "\r\nНе удалось преобразовать. " + file.notConverted;
}

std::string noteLines(const std::vector<CheckedAudio>& files) {
    std::string lines;
    for (const CheckedAudio& file : files) {
        const AudioVerdict verdict = JudgeAudio(file.facts);
        if (verdict.playability != Playability::Plays) {
            continue;
        }
        // The line break comes first, so the result can follow straight after the title, and an
        // empty result means that no file was judged Plays.
        lines +=
            "\r\n" + file.path + ": " + DifferencesText(verdict) + "." + notConvertedLine(file);
    }
    return lines;
}

std::vector<std::string> listedFiles(const std::vector<CheckedAudio>& files) {
    std::vector<std::string> listed;
    for (const CheckedAudio& file : files) {
        // A path given more than once keeps its first place.
        if (JudgeAudio(file.facts).playability != Playability::Factory &&
            std::find(listed.begin(), listed.end(), file.path) == listed.end()) {
            listed.push_back(file.path);
        }
    }
    return listed;
}

}  // namespace

SaveAudioWarnings SaveWarnings(const std::vector<CheckedAudio>& files) {
    std::string unplayable;
    for (const CheckedAudio& file : files) {
        const AudioVerdict verdict = JudgeAudio(file.facts);
        if (verdict.playability == Playability::Unplayable) {
            unplayable += "Файл " + file.path + ": " + verdict.reason +
                          ", прибор не сможет его воспроизвести." + notConvertedLine(file) + "\r\n";
        }
    }
    const std::string note = noteLines(files);
    SaveAudioWarnings warnings;
    if (!unplayable.empty()) {
        // Each unplayable line ends with a line break, so the one put before the title leaves a
        // blank line there; the two after the note do the same before the question.
        warnings.unplayable =
            unplayable +
            (note.empty() ? "" : "\r\n" + std::string(kUnlikeFactoryTitle) + note + "\r\n\r\n") +
            "Записать всё равно?";
    } else if (!note.empty()) {
        warnings.unlikeFactory = kUnlikeFactoryTitle + note;
    }
    warnings.listed = listedFiles(files);
    return warnings;
}

}  // namespace bresk
