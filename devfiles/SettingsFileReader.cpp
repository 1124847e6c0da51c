// Reading the settings file into the settings record and the window.

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>

#include "devfiles/ScheduleLine.h"
#include "devfiles/SettingsFile.h"
#include "devfiles/SettingsTextFile.h"
#include "devfiles/SettingsValues.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/TextFields.h"
#include "device/TextLines.h"

namespace bresk {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// An integer key with the values it may take. An index key selects a radio
// item, so its range is -1 (no item) up to the last item; DHCP selects item
// |DHCP - 1| and thus takes 0..2. Values outside are refused before they
// reach the record, so one bad file cannot spoil the reads after it.
struct IntKey {
    const char* key;
    std::int32_t SettingsRecord::*field;
    std::int32_t min;
    std::int32_t max;
};

constexpr IntKey kIntKeys[] = {
    {"UsrMsg", &SettingsRecord::usrMsg, -1, kAlarmMsgItems - 1},
    {"MicSt", &SettingsRecord::micSt, -1, kMicStItems - 1},
    {"DHCP", &SettingsRecord::dhcp, 0, 2},
    {"SDmp3", &SettingsRecord::sdMp3, -1, kSheduleMsgItems - 1},
    {"FRjEn", &SettingsRecord::frjEn, kIntMin, kIntMax},
    {"ResetSV", &SettingsRecord::resetSv, kIntMin, kIntMax},
};

struct BoolKey {
    const char* key;
    bool SettingsRecord::*field;
};

constexpr BoolKey kBoolKeys[] = {
    {"SilentAlarmEn", &SettingsRecord::silentAlarmEn},
    {"CtrlLineOpvEn", &SettingsRecord::ctrlLineOpvEn},
    {"Tangenta", &SettingsRecord::tangenta},
};

struct TextKey {
    const char* key;
    std::string SettingsRecord::*field;
};

constexpr TextKey kTextKeys[] = {
    {"IPAddr", &SettingsRecord::ipAddr},
    {"NetMask", &SettingsRecord::netMask},
    {"GW", &SettingsRecord::gw},
    {"DNS1", &SettingsRecord::dns1},
};

constexpr char kEventKey[] = "Event";

using Problem = std::optional<std::string>;

Problem storeInt(const IntKey& rule, const std::string& value, SettingsRecord& record) {
    const std::optional<std::int32_t> number = ParseSettingsInt(value);
    if (!number) {
        return std::string("значение ключа ") + rule.key + " «" + value +
               "» не является целым числом";
    }
    if (*number < rule.min || *number > rule.max) {
        return std::string("значение ключа ") + rule.key + " " + value + " вне пределов от " +
               std::to_string(rule.min) + " до " + std::to_string(rule.max);
    }
    record.*rule.field = *number;
    return std::nullopt;
}

Problem storeBool(const BoolKey& rule, const std::string& value, SettingsRecord& record) {
    const std::optional<bool> flag = ParseSettingsBool(value);
    if (!flag) {
        return std::string("значение ключа ") + rule.key + " «" + value +
               "» не является логическим (0, 1, True, False)";
    }
    record.*rule.field = *flag;
    return std::nullopt;
}

Problem addEvent(const std::string& value, SettingsFileSink& sink) {
    if (sink.scheduleRowCount() >= kMaxScheduleEntries) {
        return std::nullopt;  // the table is full: later entries are ignored
    }
    const ScheduleLineRead read = ScheduleRowFromEvent(value);
    if (!read.row) {
        return read.refusal;
    }
    sink.addScheduleRow(*read.row);
    return std::nullopt;
}

// Applies one "key=value" setting; unknown keys are ignored.
Problem applySetting(const std::string& key, const std::string& value, SettingsRecord& record,
                     SettingsFileSink& sink) {
    for (const IntKey& rule : kIntKeys) {
        if (key == rule.key) {
            return storeInt(rule, value, record);
        }
    }
    for (const BoolKey& rule : kBoolKeys) {
        if (key == rule.key) {
            return storeBool(rule, value, record);
        }
    }
    for (const TextKey& rule : kTextKeys) {
        if (key == rule.key) {
            record.*rule.field = value;
            return std::nullopt;
        }
    }
    return key == kEventKey ? addEvent(value, sink) : std::nullopt;
}

bool isKnownKey(const std::string& key) {
    const auto named = [&](const auto& rule) { return key == rule.key; };
    return std::ranges::any_of(kIntKeys, named) || std::ranges::any_of(kBoolKeys, named) ||
           std::ranges::any_of(kTextKeys, named) || key == kEventKey;
}

// A line holding ";": the setting is the text before the first ";".
Problem applyLine(const std::string& line, SettingsRecord& record, SettingsFileSink& sink) {
    const std::string setting = SplitToList(';', line).front();
    if (setting.find('=') == std::string::npos) {
        return std::nullopt;
    }
    const std::vector<std::string> items = SplitToList('=', setting);
    const std::string& key = items.front();
    const std::string value = items.size() > 1 ? items[1] : std::string();
    // The file's form is key, "=", value, ";" taken as they stand. Quoting
    // or a second "=" makes the program's reading differ from that form:
    // it would show and save another value than the device reads
    // (IPAddr="10=0.0.1"; shown as 10=0.0.1, saved unquoted and read back as
    // 10), so such a line is refused.
    if (isKnownKey(key) && line.substr(0, line.find(';')) != key + "=" + value) {
        return "ключ " + key +
               " записан с кавычками или со вторым «=»: прибор может прочесть строку иначе, чем "
               "программа её покажет и запишет";
    }
    return applySetting(key, value, record, sink);
}

}  // namespace

std::string MissingSettingsFileText(const std::string& deviceRoot) {
    return "Файл " + DevicePathText(deviceRoot, layout::kSettingsFile) +
           " не существует. Приложение будет закрыто.";
}

void ReadSettingsText(const std::string& text, const std::string& shownPath, SettingsRecord& record,
                      SettingsFileSink& sink) {
    const std::vector<std::string> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(';') == std::string::npos) {
            continue;
        }
        if (const Problem problem = applyLine(lines[i], record, sink)) {
            // The line as it stands, so that the user finds it in the file.
            throw SettingsFormatError("Ошибка в файле " + shownPath + ", строка " +
                                      std::to_string(i + 1) + " «" + lines[i] + "»: " + *problem +
                                      ". Остальные строки файла не прочитаны.");
        }
        sink.showSettings(ControlsFromRecord(record));
    }
}

bool ReadSettingsFile(const std::string& deviceRoot, SettingsRecord& record,
                      SettingsFileSink& sink) {
    const std::filesystem::path path = DevicePath(deviceRoot, layout::kSettingsFile);
    const std::optional<std::string> text = ReadTextFileIfPresent(path);
    if (!text) {
        return false;
    }
    ReadSettingsText(*text, PathUtf8(path), record, sink);
    return true;
}

}  // namespace bresk
