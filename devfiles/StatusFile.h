#pragma once
// The status step: what the status row shows of the device disk and of the
// status file RTime.TXT the device writes when it is connected.

#include <optional>
#include <string>

#include "device/SystemApi.h"

namespace bresk {

enum class StatusColour {
    Normal,   // the window's own background
    Warning,  // pink, RGB (255, 200, 200)
};

// The four labels of the status row after a status step.
struct DeviceStatus {
    std::string statusBar0;  // the device disk and its free space
    std::string statusBar1;  // serial number and firmware versions
    std::string statusBar2;  // MAC address
    std::string statusBar3;  // the device's date and time
    StatusColour statusBar0Colour = StatusColour::Normal;
    // nullopt: the label keeps the colour an earlier step gave it. Once a
    // value of this step marks it, it stays marked for the step.
    std::optional<StatusColour> statusBar1Colour;
    // Warning only for a MAC address whose parts are not numbers.
    StatusColour statusBar2Colour = StatusColour::Normal;
    std::optional<StatusColour> statusBar3Colour;
    // Show kOutdatedFirmwareText: the firmware was built before the oldest
    // accepted date, or the device's clock could not be read (a "?" in
    // StatusBar3). A value that cannot be read at all (serial number, MAC,
    // build date) is marked with "?" in pink but says nothing of the
    // firmware's age, so it gives no warning.
    bool firmwareWarning = false;
};

// The warning box text (kind warning, button OK).
inline constexpr char kOutdatedFirmwareText[] =
    "Прибор имеет устаревшую прошивку.\r\nНекоторые функции могут не работать.\r\n"
    "Обновите прошивку, взяв файл прошивки с сайта.";

// The status row for the device at deviceRoot: space is the disk's space
// (nullopt counts as 0 bytes), statusText the status file's text (nullopt
// when there is no file), currentYear places two-digit years.
DeviceStatus DescribeDeviceStatus(const std::string& deviceRoot,
                                  const std::optional<DiskSpace>& space,
                                  const std::optional<std::string>& statusText, int currentYear);

// The same for the real disk: its space from system and the status file of
// its root. Throws DeviceIoError when something is in the status file's
// place that cannot be read (a folder included).
DeviceStatus ReadDeviceStatus(const std::string& deviceRoot, const SystemApi& system,
                              int currentYear);

}  // namespace bresk
