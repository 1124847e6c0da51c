/*
 * Turns the facts found in an audio file into a verdict and into Russian texts about it.
 * JudgeAudio goes from worst to best: a fault or a layer other than 3 makes the file unplayable,
 * any difference from the factory format makes it Plays, and none makes it Factory. CheckHint
 * builds on that verdict, adding the format line for playable files and the reason for others. The
 * functions keep no state, so a result depends on the arguments alone.
 */
#include "audio/AudioVerdict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bresk {

namespace {

constexpr int kFactoryBitrate = 128;
constexpr int kFactoryTag = 3;

std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// "48 кГц", "44,1 кГц", "22,05 кГц".
std::string rateText(long rate) {
    std::string number = std::to_string(rate / 1000);
    // Adding 1000 keeps the leading zeros: 22050 leaves 50, which becomes "1050", then "050", then
    // "05", giving "22,05". For 48000 all three zeros go, and the comma with them.
    std::string fraction = std::to_string(1000 + rate % 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (!fraction.empty()) {
        number += "," + fraction;
    }
    return number + " кГц";
}

std::string kind(const AudioFacts& facts) {
    static const char* const layers[] = {"MPEG Layer I", "MPEG Layer II", "MP3"};
    // Layers count from 1 and the table from 0; a layer outside 1 to 3 gets the general name.
    return facts.layer >= 1 && facts.layer <= 3 ? layers[facts.layer - 1] : "MPEG";
}

std::string faultReason(const AudioFacts& facts) {
    const std::string at = DurationText(facts.faultSeconds);
    switch (facts.fault) {
        case AudioFault::None:
            // Without a fault the reason is empty; JudgeAudio does not call this function then.
            break;
        case AudioFault::Missing:
            return "файл не найден";
        case AudioFault::Unreadable:
            return "файл не читается";
        case AudioFault::Empty:
            return "файл пуст";
        case AudioFault::NotMpeg:
            return "это не звук MP3";
        case AudioFault::Damaged:
            return "повреждён кадр на " + at;
        case AudioFault::Cut:
            return "файл обрезан на " + at;
        case AudioFault::Undecodable:
            return "кадр на " + at + " не декодируется";
    }
    return {};
}

std::vector<std::string> differences(const AudioFacts& facts) {
    std::vector<std::string> found;
    if (facts.formatChanges) {
        found.push_back("формат меняется внутри файла");
    }
    // With a variable bitrate the number is only a mean, so it is not compared with the factory
    // value, and a file never gets both remarks.
    if (facts.variableBitrate) {
        found.push_back("переменный битрейт");
    } else if (facts.bitrateKbps != kFactoryBitrate) {
        found.push_back(std::to_string(facts.bitrateKbps) + " кбит/с");
    }
    if (facts.channels != 1) {
        found.push_back("стерео");
    }
    if (facts.sampleRate != 44100 && facts.sampleRate != 48000) {
        found.push_back(rateText(facts.sampleRate));
    }
    // A file without a tag is not reported as different; only ID3v2.2 and ID3v2.4 are.
    if (facts.id3v2Version != 0 && facts.id3v2Version != kFactoryTag) {
        found.push_back("тег ID3v2." + std::to_string(facts.id3v2Version));
    }
    return found;
}

}  // namespace

AudioVerdict JudgeAudio(const AudioFacts& facts) {
    if (facts.fault != AudioFault::None) {
        return {Playability::Unplayable, faultReason(facts), {}};
    }
    // Comes before the differences, which matter only for a file that can be played.
    if (facts.layer != 3) {
        return {Playability::Unplayable, "это " + kind(facts) + ", а не MP3", {}};
    }
    std::vector<std::string> found = differences(facts);
    if (found.empty()) {
        return {Playability::Factory, {}, {}};
    }
    return {Playability::Plays, {}, std::move(found)};
}

std::string DifferencesText(const AudioVerdict& verdict) {
    return join(verdict.differences);
}

std::string FormatText(const AudioFacts& facts) {
    // Without frames the other fields are zeros and would read as a false format.
    if (facts.frames == 0) {
        return {};
    }
    const std::string bitrate = std::to_string(facts.bitrateKbps) + " кбит/с";
    return join({kind(facts), facts.variableBitrate ? "в среднем " + bitrate : bitrate,
                 facts.channels == 1 ? "моно" : "стерео", rateText(facts.sampleRate),
                 DurationText(facts.seconds)});
}

std::string CheckHint(const AudioFacts& facts) {
    const AudioVerdict verdict = JudgeAudio(facts);
    switch (verdict.playability) {
        case Playability::Factory:
            return FormatText(facts);
        case Playability::Plays:
            return FormatText(facts) +
                   "\r\nОтличается от заводских сообщений: " + DifferencesText(verdict) + ".";
        case Playability::Unplayable:
            break;
    }
    return "Прибор не сможет воспроизвести этот файл: " + verdict.reason + ".";
}

std::string DurationText(double seconds) {
    // Rounds before splitting, so that 59.6 gives "1:00" and not "0:60"; negative times become 0.
    const long long whole = std::llround(std::max(0.0, seconds));
    char text[32];
    if (whole >= 3600) {
        // For 3725 seconds: 1 hour, 62 % 60 = 2 minutes and 5 seconds, so "1:02:05". Under an hour
        // the minutes are not padded: 65 gives "1:05".
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace bresk
