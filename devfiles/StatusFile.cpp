#include "devfiles/StatusFile.h"

#include "devfiles/SettingsTextFile.h"
#include "devfiles/StatusFields.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/TextFields.h"
#include "device/TextLines.h"

namespace bresk {

namespace {

bool hasQuestionMark(const std::string& text) {
    return text.find('?') != std::string::npos;
}

void describeDisk(const std::string& deviceRoot, const DiskSpace& space, DeviceStatus& status) {
    std::string free = KilobyteText(space.freeBytes);
    if (free.empty()) {
        free = "<1";
    }
    status.statusBar0 = "Диск:  " + deviceRoot + "  доступно:  " + free + " из " +
                        KilobyteText(space.totalBytes) + " Kb";
    // Fewer than three digits: under 100 KB left.
    status.statusBar0Colour = free.size() < 3 ? StatusColour::Warning : StatusColour::Normal;
}

// StatusBar1 and StatusBar3 gather several values. One that cannot be
// trusted marks the label for the rest of the read, so that a good value
// after it does not clear the mark of the "?" still shown.
void markLabel(std::optional<StatusColour>& colour, bool trusted) {
    if (!trusted) {
        colour = StatusColour::Warning;
    } else if (colour != StatusColour::Warning) {
        colour = StatusColour::Normal;
    }
}

// The date goes in front of StatusBar3 and the time after it, so that
// either order of the two lines shows "date  time".
void applyDate(const std::string& value, int currentYear, DeviceStatus& status) {
    const std::optional<std::string> date = StatusDateText(value, currentYear);
    status.statusBar3 = (date ? *date + " " : "?" + value + "? ") + status.statusBar3;
    markLabel(status.statusBar3Colour, date.has_value());
}

void applyTime(const std::string& value, DeviceStatus& status) {
    const std::optional<std::string> time = StatusTimeText(value);
    status.statusBar3 += time ? " " + *time : " ?" + value + "?";
    markLabel(status.statusBar3Colour, time.has_value());
}

// A serial number that is not made of numbers is shown between question
// marks in pink, like a clock value that cannot be read.
void applySerial(const std::string& value, DeviceStatus& status) {
    const std::optional<std::string> serial = StatusSerialText(value);
    status.statusBar1 =
        "SN: " + (serial ? *serial : "?" + TrimSpaces(value) + "?") + status.statusBar1;
    if (!serial) {
        status.statusBar1Colour = StatusColour::Warning;
    }
}

// An unreadable build date is marked like an outdated one, but only an
// outdated one raises the warning.
void applyFirmware(const std::string& value, DeviceStatus& status) {
    const FirmwareBuild build = FirmwareBuildOf(value);
    const bool current = build == FirmwareBuild::Current;
    status.statusBar1 += current ? "   App:  " + value : "   App: ?" + TrimSpaces(value) + "?";
    markLabel(status.statusBar1Colour, current);
    if (build == FirmwareBuild::Outdated) {
        status.firmwareWarning = true;
    }
}

// Six parts that are not all numbers are shown between question marks in
// pink; another number of parts shows nothing after "MAC: ".
void applyMac(const std::string& value, DeviceStatus& status) {
    const std::optional<std::string> mac = StatusMacText(value);
    status.statusBar2 = "MAC: " + (mac ? *mac : "?" + TrimSpaces(value) + "?");
    status.statusBar2Colour = mac ? StatusColour::Normal : StatusColour::Warning;
}

void applyLine(const std::string& line, int currentYear, DeviceStatus& status) {
    if (line.find('=') == std::string::npos) {
        return;
    }
    const std::vector<std::string> items = SplitToList('=', line);
    const std::string& key = items.front();
    const std::string value = items.size() > 1 ? items[1] : std::string();
    if (key == "Date") {
        applyDate(value, currentYear, status);
    } else if (key == "Time") {
        applyTime(value, status);
    } else if (key == "MAC") {
        applyMac(value, status);
    } else if (key == "NUM") {
        applySerial(value, status);
    } else if (key == "APP") {
        applyFirmware(value, status);
    } else if (key == "BOT") {
        status.statusBar1 += "   Boot:  " + value;
    }
}

void captionClock(DeviceStatus& status) {
    if (status.statusBar3.empty()) {
        return;
    }
    const char* caption = hasQuestionMark(status.statusBar3) ? "Время в приборе !ОШИБКА! : "
                                                             : "Время в приборе при подключении: ";
    status.statusBar3 = caption + status.statusBar3 + " ";
}

}  // namespace

DeviceStatus DescribeDeviceStatus(const std::string& deviceRoot,
                                  const std::optional<DiskSpace>& space,
                                  const std::optional<std::string>& statusText, int currentYear) {
    DeviceStatus status;
    describeDisk(deviceRoot, space.value_or(DiskSpace{}), status);
    status.statusBar2 = "MAC: ";
    if (statusText) {
        for (const std::string& line : SplitLines(*statusText)) {
            applyLine(line, currentYear, status);
        }
    }
    captionClock(status);
    status.firmwareWarning = status.firmwareWarning || hasQuestionMark(status.statusBar3);
    return status;
}

DeviceStatus ReadDeviceStatus(const std::string& deviceRoot, const SystemApi& system,
                              int currentYear) {
    const std::optional<std::string> text =
        ReadTextFileIfPresent(DevicePath(deviceRoot, layout::kStatusFile));
    return DescribeDeviceStatus(deviceRoot, system.diskSpace(deviceRoot), text, currentYear);
}

}  // namespace bresk
