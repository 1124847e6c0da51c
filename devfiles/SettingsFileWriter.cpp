// Writing the settings file from the window's controls and schedule table.

#include "devfiles/ScheduleLine.h"
#include "devfiles/SettingsFile.h"
#include "devfiles/SettingsValues.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/FileReplace.h"
#include "device/TextLines.h"
#include "device/Utf8Bytes.h"

namespace bresk {

namespace {

std::string setting(const char* key, const std::string& value) {
    return std::string(key) + "=" + value + ";";
}

std::vector<std::string> settingLines(const SettingsControls& c, std::int32_t resetSv) {
    return {
        Utf8Bytes(u8"Настройки Бреск-5 ПУО."),
        setting("UsrMsg", std::to_string(c.rgAlarmMsg)),
        setting("SilentAlarmEn", BoolDigit(c.silentAlarmEn)),
        setting("CtrlLineOpvEn", BoolDigit(c.ctrlLineOpvEn)),
        setting("MicSt", std::to_string(c.rgMicSt)),
        setting("Tangenta", BoolDigit(c.tangenta)),
        setting("DHCP", std::to_string(DhcpFromIPsetIndex(c.rgIPset))),
        setting("IPAddr", c.tIPAddr),
        setting("NetMask", c.tNetMask),
        setting("GW", c.tGW),
        setting("DNS1", c.tDNS1),
        setting("SDmp3", std::to_string(c.rgSheduleMsg)),
        setting("FRjEn", "0"),
        setting("ResetSV", std::to_string(resetSv)),
    };
}

// Every line is made before the file is touched, so a row the device
// could not read never leaves a half-written settings file.
void appendScheduleLines(const std::vector<ScheduleRow>& schedule, const std::string& shownPath,
                         std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < schedule.size(); ++i) {
        const std::optional<std::string> event = EventFromScheduleRow(schedule[i]);
        if (!event) {
            throw SettingsFormatError("Запись " + std::to_string(i + 1) +
                                      " расписания не записана: дни недели должны быть числами, "
                                      "а время начала — в виде час:минута. Файл " +
                                      shownPath + " не изменён.");
        }
        lines.push_back(setting("Event", *event));
    }
}

}  // namespace

std::string SettingsFileText(const SettingsControls& controls, std::int32_t resetSv,
                             const std::vector<ScheduleRow>& schedule,
                             const std::string& shownPath) {
    std::vector<std::string> lines = settingLines(controls, resetSv);
    appendScheduleLines(schedule, shownPath, lines);
    return JoinCrLf(lines);
}

std::string SettingsFileText(const std::string& deviceRoot, const SettingsControls& controls,
                             std::int32_t resetSv, const std::vector<ScheduleRow>& schedule) {
    return SettingsFileText(controls, resetSv, schedule,
                            PathUtf8(DevicePath(deviceRoot, layout::kSettingsFile)));
}

void WriteSettingsFile(const std::string& deviceRoot, const SettingsControls& controls,
                       std::int32_t resetSv, const std::vector<ScheduleRow>& schedule,
                       const std::function<void(std::size_t row)>& afterScheduleLine) {
    ReplaceFileContent(DevicePath(deviceRoot, layout::kSettingsFile),
                       SettingsFileText(deviceRoot, controls, resetSv, schedule));
    for (std::size_t i = 0; afterScheduleLine && i < schedule.size(); ++i) {
        afterScheduleLine(i);
    }
}

}  // namespace bresk
