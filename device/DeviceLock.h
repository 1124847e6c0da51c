#pragma once
// One writing command per device at a time, across every copy of the
// program on the PC: a command holds the device's lock while it writes, and
// a second one finds it taken. The lock belongs to the running program (a
// named mutex on Windows, a locked file in the system's temporary folder
// elsewhere), so a program that is killed leaves no lock behind.

#include <memory>
#include <string>

namespace bresk {

// What a command says when another one is writing the same device.
inline constexpr char kDeviceBusy[] =
    "Прибор уже записывает другая копия программы. Дождитесь окончания записи и повторите.";

class DeviceLock {
public:
    virtual ~DeviceLock() = default;
};

// The lock of the device at deviceRoot, held until it is destroyed;
// nullptr when another command holds it. A lock the system cannot make
// (no temporary folder) never stops a command: an empty one is returned.
std::unique_ptr<DeviceLock> TryLockDevice(const std::string& deviceRoot);

}  // namespace bresk
