/*
 * Answers questions about drives, volumes and devices through Win32 calls, taking and returning
 * UTF-8 while the system works in UTF-16. Callers name a device by its DEVINST written in decimal:
 * presentDevices hands that text out, parentOf turns it into the parent's, and requestEject parses
 * it back. Queries report failure through their result, as an empty list, nullopt, false or a
 * status, while ejection gives a reason in words. The constructor sets the process's error mode,
 * which has to happen before a volume is queried.
 */
#include "device/system/WindowsSystem.h"

// clang-format off
#include <windows.h>
#include <setupapi.h>
#include <cfgmgr32.h>
// clang-format on

#include <charconv>
#include <cwchar>
#include <memory>

#include "device/DeviceEjection.h"

namespace bresk {

namespace {

constexpr GUID kPortableDevicesClass = {
    0xEEC5AD98, 0x8080, 0x425F, {0x92, 0x2A, 0xDA, 0xBF, 0x3D, 0xE3, 0xF6, 0x9A}};
constexpr GUID kDiskDrivesClass = {
    0x4D36E967, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// 26 drive letters at four characters each, plus the closing NUL, need 105 characters, so this
// leaves room to spare.
constexpr DWORD kDriveStringsLength = 129;  // characters, the final NUL included
constexpr DWORD kDriveStringStep = 4;       // "E:\" and its NUL
constexpr DWORD kVolumeTextLength = 260;
constexpr DWORD kPropertyLength = 257;  // characters: the text is at most 256
constexpr ULONG kVetoNameLength = 260;

// The program speaks UTF-8; the system's wide calls speak UTF-16, which
// carries Cyrillic names whatever the ANSI code page.
std::wstring utf8ToWide(const std::string& utf8) {
    // MultiByteToWideChar treats a length of zero as an error, so empty text is answered before
    // the call.
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    // The first call only measures and the second fills. The length is passed explicitly, so no
    // terminating NUL is counted or written into the string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

// The length counts wide characters, not bytes, and the text need not end in a NUL. Zero is
// answered early, as in utf8ToWide.
std::string wideToUtf8(const wchar_t* text, std::size_t length) {
    if (length == 0) {
        return {};
    }
    const int size = static_cast<int>(length);
    const int utf8Length =
        WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string utf8(utf8Length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, size, utf8.data(), utf8Length, nullptr, nullptr);
    return utf8;
}

// Releases a device information list on every path.
struct DeviceInfoListDeleter {
    void operator()(void* list) const { SetupDiDestroyDeviceInfoList(list); }
};
using DeviceInfoList = std::unique_ptr<void, DeviceInfoListDeleter>;

// Every value other than PortableDevices selects the disk drives, so a new DeviceClass value would
// need its own case here.
const GUID& classGuid(DeviceClass cls) {
    return cls == DeviceClass::PortableDevices ? kPortableDevicesClass : kDiskDrivesClass;
}

// A property that is missing or does not fit gives empty text. The size is passed in bytes, while
// the search for the end counts characters and stops at 256, so the text ends there even if the
// registry value has no NUL.
std::string readProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t buffer[kPropertyLength] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(list, &device, property, nullptr,
                                           reinterpret_cast<BYTE*>(buffer), sizeof buffer,
                                           nullptr)) {
        return {};
    }
    return wideToUtf8(buffer, wcsnlen(buffer, kPropertyLength - 1));
}

InstanceIdRead readInstanceId(DEVINST device) {
    ULONG length = 0;
    if (CM_Get_Device_ID_Size(&length, device, 0) != CR_SUCCESS || length == 0) {
        return {InstanceIdRead::Status::SizeUnavailable, {}};
    }
    // The size reported by the configuration manager leaves out the terminating NUL, so the buffer
    // and the length passed on are one larger.
    std::wstring buffer(length + 1, L'\0');
    if (CM_Get_Device_IDW(device, buffer.data(), length + 1, 0) != CR_SUCCESS) {
        return {InstanceIdRead::Status::ReadFailed, {}};
    }
    return {InstanceIdRead::Status::Ok,
            wideToUtf8(buffer.c_str(), wcsnlen(buffer.c_str(), length))};
}

std::optional<DEVINST> parseNode(const std::string& node) {
    DEVINST device = 0;
    const char* end = node.data() + node.size();
    auto [stop, error] = std::from_chars(node.data(), end, device);
    // The whole text must be one decimal number that fits a DEVINST: "12" passes, while "", "12x",
    // "-1" and a number too large are turned down.
    if (node.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return device;
}

}  // namespace

// The inner call returns the previous mode and the outer one sets it again with the new flag
// added, so flags set earlier in the process survive.
WindowsSystem::WindowsSystem() {
    // A card reader without a card must fail the volume test quietly, not
    // stop the search with the system's "no disk" box.
    SetErrorMode(SetErrorMode(SEM_FAILCRITICALERRORS) | SEM_FAILCRITICALERRORS);
}

std::vector<std::string> WindowsSystem::logicalDrives() const {
    wchar_t buffer[kDriveStringsLength] = {};
    const DWORD length = GetLogicalDriveStringsW(kDriveStringsLength - 1, buffer);
    std::vector<std::string> drives;
    // When the buffer is too small, the call returns the size it needs instead of the length it
    // wrote, so a large value means there is nothing to read.
    if (length == 0 || length >= kDriveStringsLength) {
        return drives;  // no drives, or more than the buffer holds
    }
    // For "C:\" and "E:\" the entries start at 0 and 4, and the empty entry at 8 ends the loop.
    // The bound is tested before buffer[at] is read.
    for (DWORD at = 0; at + kDriveStringStep <= kDriveStringsLength && buffer[at] != L'\0';
         at += kDriveStringStep) {
        drives.push_back(wideToUtf8(buffer + at, wcsnlen(buffer + at, kDriveStringStep - 1)));
    }
    return drives;
}

// A drive without a readable volume, such as an empty card reader, gives nullopt, while a volume
// without a label gives a VolumeInfo with empty text.
std::optional<VolumeInfo> WindowsSystem::volumeInformation(const std::string& drive) const {
    wchar_t volumeName[kVolumeTextLength] = {};
    wchar_t fileSystemName[kVolumeTextLength] = {};
    DWORD serialNumber = 0;
    DWORD maximumComponentLength = 0;
    DWORD fileSystemFlags = 0;
    if (!GetVolumeInformationW(utf8ToWide(drive).c_str(), volumeName, kVolumeTextLength,
                               &serialNumber, &maximumComponentLength, &fileSystemFlags,
                               fileSystemName, kVolumeTextLength)) {
        return std::nullopt;
    }
    return VolumeInfo{wideToUtf8(volumeName, wcsnlen(volumeName, kVolumeTextLength))};
}

// This is the drive type Windows reports, so a USB hard disk, which usually counts as fixed, gives
// false.
bool WindowsSystem::isRemovableDrive(const std::string& drive) const {
    return GetDriveTypeW(utf8ToWide(drive).c_str()) == DRIVE_REMOVABLE;
}

std::optional<DiskSpace> WindowsSystem::diskSpace(const std::string& drive) const {
    ULARGE_INTEGER freeToCaller{};
    ULARGE_INTEGER total{};
    ULARGE_INTEGER totalFree{};
    if (!GetDiskFreeSpaceExW(utf8ToWide(drive).c_str(), &freeToCaller, &total, &totalFree)) {
        return std::nullopt;
    }
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD clusters = 0;
    // The first factor is widened so that the product is made in 64 bits: 8 sectors of 512 bytes
    // give 4096. If this second query fails, the sizes already read are still returned.
    const std::uint64_t cluster = GetDiskFreeSpaceW(utf8ToWide(drive).c_str(), &sectorsPerCluster,
                                                    &bytesPerSector, &freeClusters, &clusters)
                                      ? std::uint64_t{sectorsPerCluster} * bytesPerSector
                                      : 0;
    // The free space is that of the whole volume, not the caller's share under a quota. A cluster
    // size of 0 becomes 1, so callers can divide by it.
    return DiskSpace{total.QuadPart, totalFree.QuadPart, cluster > 0 ? cluster : 1};
}

std::optional<std::vector<DeviceEntry>> WindowsSystem::presentDevices(DeviceClass cls) const {
    HDEVINFO handle = SetupDiGetClassDevsW(&classGuid(cls), nullptr, nullptr, DIGCF_PRESENT);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    // The list takes ownership only after the check above, because INVALID_HANDLE_VALUE is not
    // null and the deleter would be run on it.
    const DeviceInfoList list(handle);
    std::vector<DeviceEntry> entries;
    SP_DEVINFO_DATA device{};
    // SetupAPI refuses the structure unless its size is filled in before the first call.
    device.cbSize = sizeof device;
    for (DWORD index = 0;; ++index) {
        if (!SetupDiEnumDeviceInfo(handle, index, &device)) {
            // Only the end of the list ends it well; a list cut short by an
            // error would pass the device over.
            if (GetLastError() == ERROR_NO_MORE_ITEMS) {
                return entries;
            }
            return std::nullopt;
        }
        // A name or description that cannot be read stays empty and a failed instance ID keeps its
        // status, so the device is still listed.
        entries.push_back({readProperty(handle, device, SPDRP_FRIENDLYNAME),
                           readProperty(handle, device, SPDRP_DEVICEDESC),
                           readInstanceId(device.DevInst), std::to_string(device.DevInst)});
    }
}

std::optional<std::string> WindowsSystem::parentOf(const std::string& node) const {
    const std::optional<DEVINST> device = parseNode(node);
    DEVINST parent = 0;
    // Text that is no number and a node without a parent both give nullopt, so a walk up the tree
    // ends there.
    if (!device || CM_Get_Parent(&parent, *device, 0) != CR_SUCCESS) {
        return std::nullopt;
    }
    return std::to_string(parent);
}

EjectResult WindowsSystem::requestEject(const std::string& node) {
    const std::optional<DEVINST> device = parseNode(node);
    if (!device) {
        return {false, "неизвестное устройство " + node};
    }
    // Asking for the veto also keeps Windows from showing its own balloon:
    // the program tells the user itself.
    PNP_VETO_TYPE vetoType = PNP_VetoTypeUnknown;
    wchar_t vetoName[kVetoNameLength] = {};
    const CONFIGRET result =
        CM_Request_Device_EjectW(*device, &vetoType, vetoName, kVetoNameLength, 0);
    if (result == CR_SUCCESS) {
        return {true, {}};
    }
    // The veto type and name describe the refusal only for this result; other failures are
    // reported by their number.
    if (result == CR_REMOVE_VETOED) {
        return {false, EjectVetoReason(vetoType,
                                       wideToUtf8(vetoName, wcsnlen(vetoName, kVetoNameLength)))};
    }
    return {false,
            "Windows не приняла запрос на извлечение (CONFIGRET " + std::to_string(result) + ")"};
}

}  // namespace bresk
