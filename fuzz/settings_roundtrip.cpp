// The settings file as the program writes it from the window: a text that
// would break its line (";", "=", CR, LF) is refused, and what the writer
// produces reads back the same, as far as the texts hold none of the
// format's other separators. Input: the window's controls and schedule rows.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devfiles/SettingsFile.h"
#include "devfiles/SettingsValues.h"
#include "device/TextFields.h"
#include "device/TextLines.h"
#include "fuzz/support/FuzzInput.h"

using bresk::ScheduleRow;
using bresk::SettingsControls;
using bresk::fuzz::Expect;

namespace {

// Short texts, mostly of the characters the format gives a meaning to.
std::string text(FuzzedDataProvider& input) {
    static constexpr char kAlphabet[] = "0123456789.;=\":msg.mp3 \r\n\xd0";
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 6);
    std::string result;
    for (std::size_t i = 0; i < length && input.remaining_bytes() > 0; ++i) {
        const auto byte = input.ConsumeIntegral<std::uint8_t>();
        result += byte < 0xC0 ? kAlphabet[byte % (sizeof kAlphabet - 1)] : static_cast<char>(byte);
    }
    return result;
}

SettingsControls controls(FuzzedDataProvider& input) {
    // The radio groups hold one of their items or none.
    SettingsControls c;
    c.rgAlarmMsg = input.ConsumeIntegralInRange(-1, bresk::kAlarmMsgItems - 1);
    c.silentAlarmEn = input.ConsumeBool();
    c.ctrlLineOpvEn = input.ConsumeBool();
    c.tangenta = input.ConsumeBool();
    c.rgMicSt = input.ConsumeIntegralInRange(-1, bresk::kMicStItems - 1);
    c.rgIPset = input.ConsumeIntegralInRange(-1, bresk::kIPsetItems - 1);
    c.tIPAddr = text(input);
    c.tNetMask = text(input);
    c.tGW = text(input);
    c.tDNS1 = text(input);
    c.rgSheduleMsg = input.ConsumeIntegralInRange(-1, bresk::kSheduleMsgItems - 1);
    return c;
}

// A row as the schedule table holds it; day cells mostly 0 or 1.
ScheduleRow row(FuzzedDataProvider& input) {
    ScheduleRow r;
    r[bresk::kNumberColumn] = text(input);
    for (int day = bresk::kMondayColumn; day <= bresk::kSundayColumn; ++day) {
        r[day] = input.ConsumeBool() ? text(input) : std::to_string(input.ConsumeBool());
    }
    r[bresk::kStartColumn] = text(input) + ":" + text(input);
    r[bresk::kFileColumn] = "msg" + text(input) + ".mp3";
    r[bresk::kFilePlayColumn] = bresk::kPlayCellText;
    r[bresk::kSourceColumn] = text(input);
    r[bresk::kSourcePlayColumn] = bresk::kPlayCellText;
    return r;
}

bool breaksLine(const std::string& value) {
    return value.find_first_of("\r\n;=") != std::string::npos;
}

// A value the format carries as it is: no line end, no separator of the
// line, and no opening quote, which the reader would take as quoting.
bool plainValue(const std::string& value) {
    return !breaksLine(value) && !value.starts_with('"');
}

// A field of a schedule line is a plain value without the field separator.
bool plainField(const std::string& field) {
    return plainValue(field) && field.find('.') == std::string::npos;
}

// The hour and minute also hold no ":", where the start cell is cut.
bool plainTimeField(const std::string& field) {
    return plainField(field) && field.find(':') == std::string::npos;
}

std::string fileNumber(const ScheduleRow& r) {
    const std::string& cell = r[bresk::kFileColumn];
    return cell.substr(3, cell.size() - 3 - 4);
}

bool plainRow(const ScheduleRow& r) {
    const std::vector<std::string> start = bresk::SplitToList(':', r[bresk::kStartColumn]);
    const std::string number = fileNumber(r);
    return plainField(r[bresk::kNumberColumn]) && start.size() >= 2 && plainTimeField(start[0]) &&
           plainTimeField(start[1]) && plainField(number) &&
           number.find("msg") == std::string::npos;
}

bool plainControls(const SettingsControls& c) {
    return plainValue(c.tIPAddr) && plainValue(c.tNetMask) && plainValue(c.tGW) &&
           plainValue(c.tDNS1);
}

// What the reader makes of a written row: days as 0 or 1, the start's first
// two fields, no source.
ScheduleRow readBack(const ScheduleRow& r) {
    ScheduleRow expected = r;
    for (int day = bresk::kMondayColumn; day <= bresk::kSundayColumn; ++day) {
        expected[day] = bresk::ParseSettingsInt(r[day]).value_or(0) > 0 ? "1" : "0";
    }
    const std::vector<std::string> start = bresk::SplitToList(':', r[bresk::kStartColumn]);
    expected[bresk::kStartColumn] = start[0] + ":" + start[1];
    expected[bresk::kSourceColumn].clear();
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bresk::fuzz::ScratchFolder disk{"BRS_CNFG"};
    static const std::filesystem::path file = disk.path() / "BRS_CNFG" / "CNFG.TXT";
    FuzzedDataProvider input(data, size);
    const SettingsControls written = controls(input);
    const auto resetSv = input.ConsumeIntegral<std::int32_t>();
    std::vector<ScheduleRow> rows(
        input.ConsumeIntegralInRange<std::size_t>(0, bresk::kMaxScheduleEntries));
    std::generate(rows.begin(), rows.end(), [&] { return row(input); });

    bresk::fuzz::WriteFile(file, "before");
    std::size_t actions = 0;
    try {
        bresk::WriteSettingsFile(disk.root(), written, resetSv, rows,
                                 [&](std::size_t i) { Expect(i == actions++, "rows in order"); });
    } catch (const bresk::SettingsFormatError&) {
        Expect(bresk::ReadTextFile(file) == "before", "a refused row leaves the file as it was");
        return 0;
    }
    Expect(actions == rows.size(), "one action per row");
    Expect(
        !breaksLine(written.tIPAddr) && !breaksLine(written.tNetMask) && !breaksLine(written.tGW) &&
            !breaksLine(written.tDNS1) &&
            std::none_of(rows.begin(), rows.end(),
                         [](const ScheduleRow& r) { return breaksLine(r[bresk::kNumberColumn]); }),
        "a text that would break its line is refused");
    if (!plainControls(written) || !std::all_of(rows.begin(), rows.end(), plainRow)) {
        return 0;
    }

    bresk::SettingsRecord record;
    bresk::SettingsCollector sink;
    Expect(bresk::ReadSettingsFile(disk.root(), record, sink), "the file written is there");
    SettingsControls expected = written;
    expected.rgIPset = written.rgIPset == -1 ? 1 : written.rgIPset;  // no item writes DHCP 2
    Expect(bresk::ControlsFromRecord(record) == expected, "the controls read back the same");
    Expect(record.resetSv == resetSv && record.frjEn == 0, "ResetSV kept, FRjEn written 0");
    std::vector<ScheduleRow> expectedRows(rows.size());
    std::transform(rows.begin(), rows.end(), expectedRows.begin(), readBack);
    Expect(sink.rows == expectedRows, "the schedule reads back the same");
    return 0;
}
