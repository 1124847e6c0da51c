#include "devfiles/SettingsRecord.h"

namespace bresk {

namespace {

// |x - 1|, computed wide so that no 32-bit x overflows. The reader stores
// only DHCP values whose index exists, so the result fits an int there.
int distanceFromOne(std::int64_t x) {
    return static_cast<int>(x >= 1 ? x - 1 : 1 - x);
}

}  // namespace

int IPsetIndexFromDhcp(std::int32_t dhcp) {
    return distanceFromOne(dhcp);
}

std::int32_t DhcpFromIPsetIndex(int index) {
    return distanceFromOne(index);
}

SettingsControls ControlsFromRecord(const SettingsRecord& record) {
    SettingsControls controls;
    controls.rgAlarmMsg = record.usrMsg;
    controls.silentAlarmEn = record.silentAlarmEn;
    controls.ctrlLineOpvEn = record.ctrlLineOpvEn;
    controls.tangenta = record.tangenta;
    controls.rgMicSt = record.micSt;
    controls.rgIPset = IPsetIndexFromDhcp(record.dhcp);
    controls.tIPAddr = record.ipAddr;
    controls.tNetMask = record.netMask;
    controls.tGW = record.gw;
    controls.tDNS1 = record.dns1;
    controls.rgSheduleMsg = record.sdMp3;
    return controls;
}

}  // namespace bresk
