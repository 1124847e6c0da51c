#pragma once
// The settings file BRS_CNFG\CNFG.TXT: the device's whole configuration,
// read into the window and written back from it.
//
// One setting per line, key "=" value ";"; everything after the first ";"
// is a remark, a line without ";" (the heading, blank lines) is skipped, and
// keys and values are taken exactly, letter case and spaces included.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devfiles/SettingsRecord.h"
#include "schedule/ScheduleRow.h"

namespace bresk {

// A settings-file value that does not convert, or a schedule row that
// cannot be written. The Russian message names the file and the line or row.
class SettingsFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What reading the settings file changes in the window.
class SettingsFileSink {
public:
    virtual ~SettingsFileSink() = default;
    // Data rows of the schedule table (the title row not counted).
    virtual int scheduleRowCount() const = 0;
    virtual void addScheduleRow(const ScheduleRow& row) = 0;
    // Shows the record in the option controls. Called after every line that
    // holds a ";", known key or not, so selection handlers see the record as
    // far as the file has been read.
    virtual void showSettings(const SettingsControls& controls) = 0;
};

// A sink that keeps what the reader hands out: the schedule rows and the
// controls as last shown.
class SettingsCollector : public SettingsFileSink {
public:
    int scheduleRowCount() const override { return static_cast<int>(rows.size()); }
    void addScheduleRow(const ScheduleRow& row) override { rows.push_back(row); }
    void showSettings(const SettingsControls& shown) override { controls = shown; }

    std::vector<ScheduleRow> rows;
    SettingsControls controls;
};

// "Файл <path> не существует. Приложение будет закрыто."
std::string MissingSettingsFileText(const std::string& deviceRoot);

// Reads the settings file of the device at deviceRoot into record and sink;
// a schedule line is added only while the table has fewer than 50 rows.
// Returns false, touching nothing, when there is no settings file. Throws
// DeviceIoError when the file cannot be read (a folder in its place
// included), and SettingsFormatError at the first line whose value does not
// convert, selects a radio item that does not exist, or would be shown and
// saved otherwise than it stands (a known key's setting quoted or with a
// second "=", a schedule line its writer would change): the lines before it
// stay applied, the bad one changes nothing, and the message names the
// file, the line's number and its text.
bool ReadSettingsFile(const std::string& deviceRoot, SettingsRecord& record,
                      SettingsFileSink& sink);

// The same reading of a settings file's text held elsewhere (a profile);
// shownPath names it in the messages.
void ReadSettingsText(const std::string& text, const std::string& shownPath, SettingsRecord& record,
                      SettingsFileSink& sink);

// The text WriteSettingsFile writes, made without touching any file;
// shownPath names the file in the message of a row that cannot be written.
// An address text or a schedule line holding ";", "=", CR or LF throws
// SettingsFormatError naming the field: the device would read the rest of
// it as settings of its own.
std::string SettingsFileText(const SettingsControls& controls, std::int32_t resetSv,
                             const std::vector<ScheduleRow>& schedule,
                             const std::string& shownPath);
// The same for the settings file of deviceRoot, which the messages name.
std::string SettingsFileText(const std::string& deviceRoot, const SettingsControls& controls,
                             std::int32_t resetSv, const std::vector<ScheduleRow>& schedule);

// Replaces the settings file with the heading, the settings shown by
// controls ("FRjEn=0;", "ResetSV=" + resetSv) and one "Event=" line per
// schedule row in table order. Then runs afterScheduleLine for each row
// index in order, the file already complete on the device. A row whose day
// cells are not integers or whose start has no ":", and a value SettingsFileText
// refuses, throw SettingsFormatError before anything is written; an I/O failure throws
// DeviceIoError and runs no row action.
void WriteSettingsFile(const std::string& deviceRoot, const SettingsControls& controls,
                       std::int32_t resetSv, const std::vector<ScheduleRow>& schedule,
                       const std::function<void(std::size_t row)>& afterScheduleLine);

}  // namespace bresk
