/*
 * Links the device's disk root to a USB storage drive, asks the system to eject what that drive
 * hangs on, and words failures for the user. The link runs through the portable-device list: the
 * instance part of the drive's ID is looked up there, and the friendly name found must equal the
 * root. Setbacks on the way come back as a result with a reason, and no state is kept between
 * calls.
 */
#include "device/DeviceEjection.h"

#include <iterator>

#include "device/TextFields.h"

namespace bresk {

namespace {

constexpr char kUsbStoragePrefix[] = "USBSTOR";

// Russian words and Windows' own name of each PNP_VETO_TYPE value, in
// value order.
struct VetoWords {
    const char* words;
    const char* term;
};
// The position in this table is the veto value itself, so an entry added or moved in the middle
// would give wrong words to those after it.
constexpr VetoWords kVetoes[] = {
    {"Windows не назвала причину", "PNP_VetoTypeUnknown"},
    {"устройство старого типа не даёт себя извлечь", "PNP_VetoLegacyDevice"},
    {"устройство ещё закрывается", "PNP_VetoPendingClose"},
    {"диск занят программой", "PNP_VetoWindowsApp"},
    {"диск занят службой Windows", "PNP_VetoWindowsService"},
    {"на диске открыт файл или папка", "PNP_VetoOutstandingOpen"},
    {"извлечению препятствует устройство", "PNP_VetoDevice"},
    {"извлечению препятствует драйвер", "PNP_VetoDriver"},
    {"недопустимый запрос к устройству", "PNP_VetoIllegalDeviceRequest"},
    {"не хватает питания", "PNP_VetoInsufficientPower"},
    {"устройство нельзя отключить", "PNP_VetoNonDisableable"},
    {"извлечению препятствует драйвер старого типа", "PNP_VetoLegacyDriver"},
    {"недостаточно прав", "PNP_VetoInsufficientRights"},
    {"устройство уже извлечено", "PNP_VetoAlreadyRemoved"},
};

EjectResult refused(std::string reason) {
    return {false, std::move(reason)};
}

}  // namespace

EjectResult EjectDevice(SystemApi& system, const std::string& deviceRoot) {
    auto disks = system.presentDevices(DeviceClass::DiskDrives);
    if (!disks) {
        return refused("список дисковых устройств недоступен");
    }
    for (const DeviceEntry& disk : *disks) {
        if (!IsDeviceDiskDrive(system, disk, deviceRoot)) {
            continue;
        }
        // Only the first matching drive is looked at.
        std::optional<std::string> parent = system.parentOf(disk.node);
        // The drive node is only the storage side of the device; without its parent there is
        // nothing to eject, and later drives are not tried.
        if (!parent) {
            return refused("не найдено USB-устройство, к которому подключён диск прибора");
        }
        return system.requestEject(*parent);
    }
    return refused("диск прибора " + deviceRoot + " не найден среди USB-накопителей");
}

bool IsDeviceDiskDrive(const SystemApi& system, const DeviceEntry& diskDrive,
                       const std::string& deviceRoot) {
    const InstanceIdRead& id = diskDrive.instanceId;
    // rfind from position 0 can match only at the very start, so the prefix further inside an ID
    // does not count.
    if (id.status != InstanceIdRead::Status::Ok || id.text.rfind(kUsbStoragePrefix, 0) != 0) {
        return false;
    }
    const std::string instancePart = GetPart(id.text, '\\', CountChar(id.text, '\\'));
    // The name comparison is exact, letter case included, so deviceRoot must be spelled as the
    // portable entry names the drive.
    return FindPortableName(system, instancePart) == deviceRoot;
}

std::string FindPortableName(const SystemApi& system, const std::string& text) {
    auto entries = system.presentDevices(DeviceClass::PortableDevices);
    if (!entries) {
        return {};
    }
    for (const DeviceEntry& entry : *entries) {
        switch (entry.instanceId.status) {
            // An ID whose size is unavailable ends the whole search, even if a later entry would
            // match, while an ID that merely failed to read is skipped.
            case InstanceIdRead::Status::SizeUnavailable:
                return {};
            case InstanceIdRead::Status::ReadFailed:
                continue;
            case InstanceIdRead::Status::Ok:
                if (entry.instanceId.text.find(text) != std::string::npos) {
                    return entry.friendlyName;
                }
        }
    }
    return {};
}

std::string EjectFailureText(const std::string& reason) {
    // Keeps the sentence from ending in two full stops when the reason already brings its own.
    const bool closed = !reason.empty() && reason.back() == '.';
    return "Данные записаны в прибор, но извлечь его не удалось.\r\n"
           "Причина: " +
           reason + (closed ? "" : ".") +
           "\r\n\r\n"
           "Извлеките прибор вручную (безопасное извлечение устройства) и отключите его "
           "от компьютера: новые настройки и файлы прибор примет только после перезагрузки.";
}

std::string EjectVetoReason(int vetoType, const std::string& vetoName) {
    // The range check guards the table index: values 0 to 13 have words, and any other is reported
    // by its number.
    const bool known = vetoType >= 0 && vetoType < static_cast<int>(std::size(kVetoes));
    // Both branches leave the bracket open so that the name can go inside it: type 6 with name X
    // ends in "(PNP_VetoDevice: X)", and type 14 without a name in "(тип запрета 14)".
    std::string reason =
        known ? std::string(kVetoes[vetoType].words) + " (" + kVetoes[vetoType].term
              : "Windows запретила извлечение (тип запрета " + std::to_string(vetoType);
    return reason + (vetoName.empty() ? "" : ": " + vetoName) + ")";
}

}  // namespace bresk
