/*
 * Turns the raw strings a disk reports into an instance ID and a readable description. ID fields
 * pass through InstanceIdField, while the description is only trimmed and keeps its case and inner
 * blanks. The functions share no state and can be called in any order.
 */
#include "device/system/DiskIdentity.h"

namespace bresk {

namespace {

std::string trimBlanks(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    // For "  AB C " first is 2 and the last non-blank is 5, so 4 characters are kept.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Bytes of non-ASCII text fail one of the two range checks whether char is signed or not, so each
// becomes '_'.
bool allowedInId(char c) {
    // The ID's own separator '\\' must not come from a field.
    return c > ' ' && c < 0x7F && c != ',' && c != '\\';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string InstanceIdField(const std::string& text) {
    std::string field = trimBlanks(text);
    for (char& c : field) {
        c = allowedInId(c) ? upper(c) : '_';
    }
    return field;
}

std::string StorageInstanceId(const DiskIdentity& disk) {
    const std::string hardware =
        "DISK&VEN_" + InstanceIdField(disk.vendor) + "&PROD_" + InstanceIdField(disk.model);
    if (disk.bus == kUsbBus) {
        const std::string serial = disk.serial.empty() ? disk.kernelName : disk.serial;
        return "USBSTOR\\" + hardware + "&REV_" + InstanceIdField(disk.revision) + "\\" +
               InstanceIdField(serial) + "&0";
    }
    return InstanceIdField(disk.bus) + "\\" + hardware + "\\" + InstanceIdField(disk.kernelName);
}

std::string DiskDescription(const DiskIdentity& disk) {
    const std::string vendor = trimBlanks(disk.vendor);
    const std::string model = trimBlanks(disk.model);
    return vendor.empty() || model.empty() ? vendor + model : vendor + " " + model;
}

}  // namespace bresk
