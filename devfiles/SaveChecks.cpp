/*
 * Decides whether a save may start, from the request and the state of the disks. CheckSave runs
 * the checks in a fixed order and returns the first refusal; each later check relies on the
 * earlier ones, as file cells are proved plain before paths are built from them. Vanished sources
 * are cleared from a copy of the request, and both the missing-file and the space check then work
 * on that copy.
 */
#include "devfiles/SaveChecks.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "devfiles/CommandRun.h"
#include "devfiles/CommandTexts.h"
#include "devfiles/CopyPlan.h"
#include "devfiles/SpaceCheck.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// The cast matters where char is signed: the byte 0xD0 of a Cyrillic letter would be -48 there,
// below 0x20, and would pass for a control character.
bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// A cell as the message shows it: control characters as "?".
std::string shown(std::string text) {
    for (char& c : text) {
        if (isControl(c)) {
            c = '?';
        }
    }
    return text;
}

// An empty folder counts as holding nothing, and the error_code overload turns a failed lookup
// into false instead of an exception. A directory of that name does not count as the file.
bool fileExists(const std::string& folder, const std::string& name) {
    std::error_code ec;
    return !folder.empty() && fs::is_regular_file(DevicePath(folder, name), ec);
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
    constexpr std::string_view kRefused = "\\/:*?\"<>|";
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // Going byte by byte suits UTF-8 names: the bytes of a multi-byte character are all 0x80 or
    // above, so they match none of the refused ones.
    for (char c : name) {
        if (isControl(c) || kRefused.find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> CheckScheduleFileNames(const SaveRequest& request) {
    if (!request.scheduleStorageAvailable) {
        return std::nullopt;
    }
    for (const ScheduleRow& row : request.schedule) {
        if (!IsPlainFileName(row[kFileColumn])) {
            return "Имя файла \"" + shown(row[kFileColumn]) + "\" в записи расписания №" +
                   shown(row[kNumberColumn]) +
                   " недопустимо: файл по расписанию должен лежать прямо в папке расписания."
                   "\r\nСохранение не возможно.";
        }
    }
    return std::nullopt;
}

DeviceFilePresence FindDeviceFiles(const SaveRequest& request) {
    const std::string& root = request.deviceRoot;
    // Filled by position, so the order here must follow the fields of DeviceFilePresence.
    DeviceFilePresence presence{
        fileExists(root, layout::kAlarm1), fileExists(root, layout::kAlarm2),
        fileExists(root, layout::kUserMessage), fileExists(root, layout::kTestMessage)};
    if (request.scheduleStorageAvailable) {
        for (const ScheduleRow& row : request.schedule) {
            // One entry per row, absent files included, because CheckMissingFiles pairs the list
            // with the schedule by index.
            presence.scheduleFiles.push_back(fileExists(request.scheduleFolder, row[kFileColumn]));
        }
    }
    return presence;
}

std::optional<std::string> CheckMissingFiles(const SaveRequest& request,
                                             const DeviceFilePresence& presence) {
    const MessageSources& sources = request.sources;
    bool missing = request.alarmMode == kFactoryAlarmMode
                       ? !presence.alarm1 || !presence.alarm2
                       : !presence.userMsg && sources.userMsg.empty();
    missing = missing || (!presence.testMsg && sources.testMsg.empty());
    for (std::size_t i = 0; request.scheduleStorageAvailable && i < request.schedule.size(); ++i) {
        // A row beyond the end of the presence list counts as absent, so a short list can lead to
        // a refusal but not to a read out of range.
        const bool present = i < presence.scheduleFiles.size() && presence.scheduleFiles[i];
        missing = missing || (!present && request.schedule[i][kSourceColumn].empty());
    }
    return missing ? std::optional<std::string>(texts::kMissingFiles) : std::nullopt;
}

std::vector<std::string> DropVanishedSources(SaveRequest& request) {
    std::vector<std::string> gone;
    // The whole plan is checked before any source is cleared, so the plan still describes the
    // request as the user left it.
    for (const PlannedCopy& copy : PlanCopies(request)) {
        // A file chosen for two rows is looked up twice but listed once.
        if (!IsExistingFile(Utf8Path(copy.source)) &&
            std::find(gone.begin(), gone.end(), copy.source) == gone.end()) {
            gone.push_back(copy.source);
        }
    }
    // Matches by the exact path text, so one vanished path is cleared from every editor and row
    // that holds it.
    const auto drop = [&gone](std::string& source) {
        if (std::find(gone.begin(), gone.end(), source) != gone.end()) {
            source.clear();
        }
    };
    MessageSources& sources = request.sources;
    for (std::string* source : {&sources.userMsg, &sources.userMsg1, &sources.userMsg2,
                                &sources.testMsg, &sources.firmWare}) {
        drop(*source);
    }
    for (ScheduleRow& row : request.schedule) {
        drop(row[kSourceColumn]);
    }
    return gone;
}

std::string VanishedSourcesText(const std::vector<std::string>& sources) {
    std::string text = sources.size() == 1
                           ? "Выбранный файл не найден (удалён или перемещён) и не будет "
                             "скопирован в прибор:"
                           : "Выбранные файлы не найдены (удалены или перемещены) и не будут "
                             "скопированы в прибор:";
    for (const std::string& source : sources) {
        text += "\r\n" + source;
    }
    return text + "\r\nОстальное будет записано.";
}

std::optional<std::string> CheckSave(const SaveRequest& request, const SystemApi& system,
                                     const std::function<void(const SpaceFigures&)>& measured) {
    if (!DeviceRootExists(request.deviceRoot)) {
        return texts::kDeviceNotFound;
    }
    if (std::optional<std::string> refusal = CheckScheduleFileNames(request)) {
        return refusal;
    }
    // A source that has vanished copies nothing: a needed device file it
    // was to replace must be on the device already.
    SaveRequest copied = request;
    // Only the copy loses its sources; the caller's request stays as it was. For example, with a
    // vanished test message source the save is refused if the device has no test.mp3, and goes on
    // to the space check if it has one.
    DropVanishedSources(copied);
    if (std::optional<std::string> refusal = CheckMissingFiles(copied, FindDeviceFiles(copied))) {
        return refusal;
    }
    // The plan is made anew from the cleared copy, since the size of a vanished source could not
    // be learnt and would end the check with an exception.
    const SpaceFigures figures = MeasureSpace(copied, PlanCopies(copied), system);
    if (measured) {
        measured(figures);
    }
    return CheckSpace(figures);
}

}  // namespace bresk
