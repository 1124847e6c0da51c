// The settings file BRS_CNFG\CNFG.TXT as the device disk holds it, damaged
// or hand-edited: it is read, or refused with a message, and what the
// program then writes it can read again. Input: the file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "devfiles/SettingsFile.h"
#include "device/DevicePath.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/ScheduleSink.h"

using bresk::fuzz::Expect;

namespace {

bool within(std::int32_t value, std::int32_t min, std::int32_t max) {
    return value >= min && value <= max;
}

void checkRecord(const bresk::SettingsRecord& record, const bresk::fuzz::ScheduleSink& sink) {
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
bool read(const std::string& root, bresk::SettingsRecord& record, bresk::fuzz::ScheduleSink& sink) {
    try {
        Expect(bresk::ReadSettingsFile(root, record, sink), "the settings file is there");
        return true;
    } catch (const bresk::SettingsFormatError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bresk::fuzz::ScratchFolder disk{"BRS_CNFG"};
    const std::string root = disk.root();
    bresk::fuzz::WriteFile(disk.path() / "BRS_CNFG" / "CNFG.TXT", bresk::fuzz::Text(data, size));

    bresk::SettingsRecord record;
    bresk::fuzz::ScheduleSink sink;
    const bool complete = read(root, record, sink);
    checkRecord(record, sink);
    if (!complete) {
        return 0;
    }
    bresk::WriteSettingsFile(root, bresk::ControlsFromRecord(record), record.resetSv, sink.rows,
                             nullptr);
    bresk::SettingsRecord again;
    bresk::fuzz::ScheduleSink againSink;
    Expect(read(root, again, againSink), "the program reads the settings file it wrote");
    return 0;
}
