#pragma once
// The values of the settings file as the program holds them, and the same
// values as the window's controls show them.

#include <cstdint>
#include <string>

namespace bresk {

// The values last read from the settings file. It lives as long as the
// program and is never cleared: a key missing from a file keeps the value
// an earlier read gave it.
struct SettingsRecord {
    std::int32_t usrMsg = 0;  // alarm message mode, -1..2
    bool silentAlarmEn = false;
    bool ctrlLineOpvEn = false;
    std::int32_t micSt = 0;  // microphone stations, -1..3
    bool tangenta = false;
    std::int32_t dhcp = 0;  // 1 automatic address, 0 or 2 static
    std::string ipAddr;
    std::string netMask;
    std::string gw;
    std::string dns1;
    std::int32_t sdMp3 = 0;    // scheduled files: 0 internal memory, 1 SD card
    std::int32_t frjEn = 0;    // kept, never used
    std::int32_t resetSv = 0;  // carried from the file read to the file written

    bool operator==(const SettingsRecord&) const = default;
};

// What the option controls show: radio group indexes (-1 for no item), the
// three options of chkAddition and the four address texts.
struct SettingsControls {
    int rgAlarmMsg = -1;
    bool silentAlarmEn = false;  // chkAddition item 0
    bool ctrlLineOpvEn = false;  // chkAddition item 1
    bool tangenta = false;       // chkAddition item 2
    int rgMicSt = -1;
    int rgIPset = -1;  // 0 automatic address, 1 static address
    std::string tIPAddr;
    std::string tNetMask;
    std::string tGW;
    std::string tDNS1;
    int rgSheduleMsg = -1;

    bool operator==(const SettingsControls&) const = default;
};

// Item counts of the radio groups the settings file selects in.
inline constexpr int kAlarmMsgItems = 3;
inline constexpr int kMicStItems = 4;
inline constexpr int kIPsetItems = 2;
inline constexpr int kSheduleMsgItems = 2;

// The controls as they show a record.
SettingsControls ControlsFromRecord(const SettingsRecord& record);

// The rgIPset index a DHCP value selects and the DHCP value an index
// writes are both |x - 1|: DHCP 2 reads as a static address, and with no
// item selected DHCP 2 is written.
int IPsetIndexFromDhcp(std::int32_t dhcp);
std::int32_t DhcpFromIPsetIndex(int index);

}  // namespace bresk
