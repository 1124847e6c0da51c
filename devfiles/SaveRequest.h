#pragma once
// What the save command takes from the main window, as plain values, so
// that its checks and its writing run without the window (and off its
// thread).

#include <string>
#include <vector>

#include "schedule/ScheduleRow.h"

namespace bresk {

// The texts of the five source editors: a full path on the PC, or empty
// when nothing is chosen.
struct MessageSources {
    std::string userMsg;   // fneUserMsg: brs_msg\msg.mp3
    std::string userMsg1;  // fneUserMsg1: brs_msg\msg2.mp3
    std::string userMsg2;  // fneUserMsg2: brs_msg\msg3.mp3
    std::string testMsg;   // fneTestMsg: factory\test.mp3
    std::string firmWare;  // fneFirmWare: PUO.bin

    bool operator==(const MessageSources&) const = default;
};

// The alarm message mode in which the device plays its factory messages.
inline constexpr int kFactoryAlarmMode = 0;

struct SaveRequest {
    std::string deviceRoot;
    int alarmMode = kFactoryAlarmMode;  // rgAlarmMsg's selected index
    MessageSources sources;
    std::vector<ScheduleRow> schedule;  // the data rows of gridShedule
    std::string scheduleFolder;         // ends in a separator, or empty
    bool scheduleStorageAvailable = false;
    // The size of the settings file the save writes; 0 when its rows
    // cannot be written (the save then stops before writing).
    std::uint64_t settingsBytes = 0;
};

}  // namespace bresk
