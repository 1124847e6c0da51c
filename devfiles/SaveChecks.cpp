#include "devfiles/SaveChecks.h"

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
    DeviceFilePresence presence{
        fileExists(root, layout::kAlarm1), fileExists(root, layout::kAlarm2),
        fileExists(root, layout::kUserMessage), fileExists(root, layout::kTestMessage)};
    if (request.scheduleStorageAvailable) {
        for (const ScheduleRow& row : request.schedule) {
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
        const bool present = i < presence.scheduleFiles.size() && presence.scheduleFiles[i];
        missing = missing || (!present && request.schedule[i][kSourceColumn].empty());
    }
    return missing ? std::optional<std::string>(texts::kMissingFiles) : std::nullopt;
}

std::optional<std::string> CheckSave(const SaveRequest& request, const SystemApi& system,
                                     const std::function<void(const SpaceFigures&)>& measured) {
    if (!DeviceRootExists(request.deviceRoot)) {
        return texts::kDeviceNotFound;
    }
    if (std::optional<std::string> refusal = CheckScheduleFileNames(request)) {
        return refusal;
    }
    if (std::optional<std::string> refusal = CheckMissingFiles(request, FindDeviceFiles(request))) {
        return refusal;
    }
    const SpaceFigures figures = MeasureSpace(request, PlanCopies(request), system);
    if (measured) {
        measured(figures);
    }
    return CheckSpace(figures);
}

}  // namespace bresk
