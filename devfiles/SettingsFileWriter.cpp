// Writing the settings file from the window's controls and schedule table.

#include <optional>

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

// What the device takes for the end of a setting (";"), the end of its key
// ("=") or of its line: written in a value, the rest of the value would be
// read as settings of its own. nullopt when the value holds none.
std::optional<std::string> settingBreak(const std::string& value) {
    const std::size_t at = value.find_first_of(";=\r\n");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return value[at] == ';' ? "«;»" : value[at] == '=' ? "«=»" : "перевод строки";
}

// The value, or SettingsFormatError naming where it stands (prepositional:
// "поле «IP-адрес»") when the device would read it otherwise.
const std::string& whole(const std::string& value, const std::string& where,
                         const std::string& shownPath) {
    if (const std::optional<std::string> mark = settingBreak(value)) {
        throw SettingsFormatError("В " + where + " есть " + *mark +
                                  ", а прибор читает этот знак в файле настроек как границу "
                                  "настройки. Файл " +
                                  shownPath + " не изменён.");
    }
    return value;
}

// A text the user edits, under the caption of its label.
std::string textSetting(const char* key, const std::string& value, const char* label,
                        const std::string& shownPath) {
    return setting(key, whole(value, std::string("поле «") + label + "»", shownPath));
}

std::vector<std::string> settingLines(const SettingsControls& c, std::int32_t resetSv,
                                      const std::string& shownPath) {
    return {
        Utf8Bytes(u8"Настройки Бреск-5 ПУО."),
        setting("UsrMsg", std::to_string(c.rgAlarmMsg)),
        setting("SilentAlarmEn", BoolDigit(c.silentAlarmEn)),
        setting("CtrlLineOpvEn", BoolDigit(c.ctrlLineOpvEn)),
        setting("MicSt", std::to_string(c.rgMicSt)),
        setting("Tangenta", BoolDigit(c.tangenta)),
        setting("DHCP", std::to_string(DhcpFromIPsetIndex(c.rgIPset))),
        textSetting("IPAddr", c.tIPAddr, "IP-адрес", shownPath),
        textSetting("NetMask", c.tNetMask, "Маска", shownPath),
        textSetting("GW", c.tGW, "Шлюз", shownPath),
        textSetting("DNS1", c.tDNS1, "DNS-Сервер", shownPath),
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
        const std::string entry = "записи " + std::to_string(i + 1) + " расписания";
        lines.push_back(setting("Event", whole(*event, entry, shownPath)));
    }
}

}  // namespace

std::string SettingsFileText(const SettingsControls& controls, std::int32_t resetSv,
                             const std::vector<ScheduleRow>& schedule,
                             const std::string& shownPath) {
    std::vector<std::string> lines = settingLines(controls, resetSv, shownPath);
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
