// The settings file BRS_CNFG\CNFG.TXT as the device disk holds it, damaged
// or hand-edited: it is read, or refused with a message, and what the
// program then saves reads back as the same controls and schedule, and is
// saved again byte for byte. Input: the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "devfiles/SettingsFile.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/TextLines.h"
#include "fuzz/support/FuzzInput.h"

using bresk::fuzz::Expect;

namespace {

bool within(std::int32_t value, std::int32_t min, std::int32_t max) {
    return value >= min && value <= max;
}

void checkRecord(const bresk::SettingsRecord& record, const bresk::SettingsCollector& sink) {
    Expect(within(record.usrMsg, -1, bresk::kAlarmMsgItems - 1) &&
               within(record.micSt, -1, bresk::kMicStItems - 1) && within(record.dhcp, 0, 2) &&
               within(record.sdMp3, -1, bresk::kSheduleMsgItems - 1),
           "every radio index read selects an item or none");
    Expect(sink.rows.size() <= bresk::kMaxScheduleEntries, "at most 50 schedule rows");
    for (const bresk::ScheduleRow& row : sink.rows) {
        for (int day = bresk::kMondayColumn; day <= bresk::kSundayColumn; ++day) {
            Expect(row[day] == "0" || row[day] == "1", "a day cell read is 0 or 1");
        }
    }
}

// Reads the device's settings file into a fresh record; false when the
// file is refused.
bool read(const std::string& root, bresk::SettingsRecord& record, bresk::SettingsCollector& sink) {
    try {
        Expect(bresk::ReadSettingsFile(root, record, sink), "the settings file is there");
        return true;
    } catch (const bresk::SettingsFormatError&) {
        return false;
    }
}

// Saves what the window shows after a read, as the save command does; the
// bytes written.
std::string save(const std::string& root, const bresk::SettingsRecord& record,
                 const bresk::SettingsCollector& sink) {
    bresk::WriteSettingsFile(root, bresk::ControlsFromRecord(record), record.resetSv, sink.rows,
                             nullptr);
    return bresk::ReadTextFile(bresk::DevicePath(root, bresk::layout::kSettingsFile));
}

// The device takes a setting as it stands: the last line of the file that
// begins with key and "=" gives the value up to its first ";". A text
// setting the program read is saved with that same value.
void checkTextSavedAsTheDeviceReadsIt(const std::string& input, const std::string& saved) {
    const std::vector<std::string> savedLines = bresk::SplitLines(saved);
    for (const std::string key : {"IPAddr=", "NetMask=", "GW=", "DNS1="}) {
        std::string setting;
        for (const std::string& line : bresk::SplitLines(input)) {
            if (line.starts_with(key) && line.find(';') != std::string::npos) {
                setting = line.substr(0, line.find(';') + 1);
            }
        }
        if (!setting.empty()) {
            Expect(std::find(savedLines.begin(), savedLines.end(), setting) != savedLines.end(),
                   "a text setting is saved as the device read it");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bresk::fuzz::ScratchFolder disk{"BRS_CNFG"};
    const std::string root = disk.root();
    bresk::fuzz::WriteFile(disk.path() / "BRS_CNFG" / "CNFG.TXT", bresk::fuzz::Text(data, size));

    bresk::SettingsRecord record;
    bresk::SettingsCollector sink;
    const bool complete = read(root, record, sink);
    checkRecord(record, sink);
    if (!complete) {
        return 0;
    }
    // The file as the reader saw it, before the save replaces it.
    const std::string input = bresk::ReadDeviceText(disk.path() / "BRS_CNFG" / "CNFG.TXT");
    const std::string saved = save(root, record, sink);
    checkTextSavedAsTheDeviceReadsIt(input, saved);
    bresk::SettingsRecord again;
    bresk::SettingsCollector againSink;
    Expect(read(root, again, againSink), "the program reads the settings file it wrote");
    Expect(bresk::ControlsFromRecord(again) == bresk::ControlsFromRecord(record),
           "the controls read back as they were shown");
    Expect(againSink.rows == sink.rows, "the schedule reads back as it was shown");
    Expect(again.resetSv == record.resetSv, "ResetSV is carried");
    Expect(save(root, again, againSink) == saved, "a second save writes the same bytes");
    return 0;
}
