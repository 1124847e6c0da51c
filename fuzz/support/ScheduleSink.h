#pragma once
// A settings-file sink that keeps what the reader hands it.

#include <vector>

#include "devfiles/SettingsFile.h"

namespace bresk::fuzz {

class ScheduleSink : public SettingsFileSink {
public:
    int scheduleRowCount() const override { return static_cast<int>(rows.size()); }
    void addScheduleRow(const ScheduleRow& row) override { rows.push_back(row); }
    void showSettings(const SettingsControls& shown) override { controls = shown; }

    std::vector<ScheduleRow> rows;
    SettingsControls controls;
};

}  // namespace bresk::fuzz
