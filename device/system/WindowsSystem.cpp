#include "device/system/WindowsSystem.h"

// clang-format off
#include <windows.h>
#include <setupapi.h>
#include <cfgmgr32.h>
// clang-format on

#include <charconv>
#include <cstring>
#include <memory>

#include "device/DeviceEjection.h"

namespace bresk {

namespace {

constexpr GUID kPortableDevicesClass = {
    0xEEC5AD98, 0x8080, 0x425F, {0x92, 0x2A, 0xDA, 0xBF, 0x3D, 0xE3, 0xF6, 0x9A}};
constexpr GUID kDiskDrivesClass = {
    0x4D36E967, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

constexpr DWORD kDriveStringsLength = 129;  // characters, the final NUL included
constexpr DWORD kDriveStringStep = 4;       // "E:\" and its NUL
constexpr DWORD kVolumeTextLength = 260;
constexpr DWORD kPropertyBufferSize = 257;  // the text is at most 256 bytes
constexpr ULONG kVetoNameLength = 260;

// Text from an "A" call is in the ANSI code page; the program speaks UTF-8.
std::string ansiToUtf8(const char* text, std::size_t length) {
    if (length == 0) {
        return {};
    }
    const int size = static_cast<int>(length);
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, text, size, nullptr, 0);
    std::wstring wide(wideLength, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, size, wide.data(), wideLength);
    const int utf8Length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string utf8(utf8Length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), utf8Length, nullptr,
                        nullptr);
    return utf8;
}

std::string ansiToUtf8(const char* text) {
    return ansiToUtf8(text, std::strlen(text));
}

// Releases a device information list on every path.
struct DeviceInfoListDeleter {
    void operator()(void* list) const { SetupDiDestroyDeviceInfoList(list); }
};
using DeviceInfoList = std::unique_ptr<void, DeviceInfoListDeleter>;

const GUID& classGuid(DeviceClass cls) {
    return cls == DeviceClass::PortableDevices ? kPortableDevicesClass : kDiskDrivesClass;
}

std::string readProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property) {
    BYTE buffer[kPropertyBufferSize] = {};
    if (!SetupDiGetDeviceRegistryPropertyA(list, &device, property, nullptr, buffer,
                                           kPropertyBufferSize, nullptr)) {
        return {};
    }
    const char* text = reinterpret_cast<const char*>(buffer);
    return ansiToUtf8(text, strnlen(text, kPropertyBufferSize - 1));
}

InstanceIdRead readInstanceId(DEVINST device) {
    ULONG length = 0;
    if (CM_Get_Device_ID_Size(&length, device, 0) != CR_SUCCESS || length == 0) {
        return {InstanceIdRead::Status::SizeUnavailable, {}};
    }
    std::string buffer(length + 1, '\0');
    if (CM_Get_Device_IDA(device, buffer.data(), length + 1, 0) != CR_SUCCESS) {
        return {InstanceIdRead::Status::ReadFailed, {}};
    }
    return {InstanceIdRead::Status::Ok, ansiToUtf8(buffer.c_str())};
}

std::optional<DEVINST> parseNode(const std::string& node) {
    DEVINST device = 0;
    const char* end = node.data() + node.size();
    auto [stop, error] = std::from_chars(node.data(), end, device);
    if (node.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return device;
}

}  // namespace

std::vector<std::string> WindowsSystem::logicalDrives() const {
    char buffer[kDriveStringsLength] = {};
    const DWORD length = GetLogicalDriveStringsA(kDriveStringsLength - 1, buffer);
    std::vector<std::string> drives;
    if (length == 0 || length >= kDriveStringsLength) {
        return drives;  // no drives, or more than the buffer holds
    }
    for (DWORD at = 0; at + kDriveStringStep <= kDriveStringsLength && buffer[at] != '\0';
         at += kDriveStringStep) {
        drives.emplace_back(buffer + at, strnlen(buffer + at, kDriveStringStep - 1));
    }
    return drives;
}

std::optional<VolumeInfo> WindowsSystem::volumeInformation(const std::string& drive) const {
    char volumeName[kVolumeTextLength] = {};
    char fileSystemName[kVolumeTextLength] = {};
    DWORD serialNumber = 0;
    DWORD maximumComponentLength = 0;
    DWORD fileSystemFlags = 0;
    if (!GetVolumeInformationA(drive.c_str(), volumeName, kVolumeTextLength, &serialNumber,
                               &maximumComponentLength, &fileSystemFlags, fileSystemName,
                               kVolumeTextLength)) {
        return std::nullopt;
    }
    return VolumeInfo{ansiToUtf8(volumeName)};
}

bool WindowsSystem::isRemovableDrive(const std::string& drive) const {
    return GetDriveTypeA(drive.c_str()) == DRIVE_REMOVABLE;
}

std::optional<DiskSpace> WindowsSystem::diskSpace(const std::string& drive) const {
    ULARGE_INTEGER freeToCaller{};
    ULARGE_INTEGER total{};
    ULARGE_INTEGER totalFree{};
    if (!GetDiskFreeSpaceExA(drive.c_str(), &freeToCaller, &total, &totalFree)) {
        return std::nullopt;
    }
    return DiskSpace{total.QuadPart, totalFree.QuadPart};
}

std::optional<std::vector<DeviceEntry>> WindowsSystem::presentDevices(DeviceClass cls) const {
    HDEVINFO handle = SetupDiGetClassDevsA(&classGuid(cls), nullptr, nullptr, DIGCF_PRESENT);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const DeviceInfoList list(handle);
    std::vector<DeviceEntry> entries;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(handle, index, &device); ++index) {
        entries.push_back({readProperty(handle, device, SPDRP_FRIENDLYNAME),
                           readProperty(handle, device, SPDRP_DEVICEDESC),
                           readInstanceId(device.DevInst), std::to_string(device.DevInst)});
    }
    return entries;
}

std::optional<std::string> WindowsSystem::parentOf(const std::string& node) const {
    const std::optional<DEVINST> device = parseNode(node);
    DEVINST parent = 0;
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
    char vetoName[kVetoNameLength] = {};
    const CONFIGRET result =
        CM_Request_Device_EjectA(*device, &vetoType, vetoName, kVetoNameLength, 0);
    if (result == CR_SUCCESS) {
        return {true, {}};
    }
    if (result == CR_REMOVE_VETOED) {
        return {false, EjectVetoReason(vetoType, ansiToUtf8(vetoName))};
    }
    return {false,
            "Windows не приняла запрос на извлечение (CONFIGRET " + std::to_string(result) + ")"};
}

}  // namespace bresk
