#pragma once
// One writing command per device at a time, across every copy of the
// program on the PC, in every session and of every user: a command, and
// the start-up before it changes the device, hold the device's lock, and a
// second one finds it taken. The lock belongs to the running program (a
// named mutex of the global namespace on Windows, an flock on the device's
// root folder elsewhere), so a program that is killed leaves no lock
// behind. A lock that cannot be taken for another reason refuses the
// command: it never goes on unlocked.

#include <memory>
#include <string>
#include <system_error>

namespace bresk {

// What a command says when another one is writing the same device.
inline constexpr char kDeviceBusy[] =
    "Прибор уже записывает другая копия программы. Дождитесь окончания записи и повторите.";

class DeviceLock {
public:
    virtual ~DeviceLock() = default;
};

// The lock of the device at deviceRoot as the system makes it; nullptr
// with error set (device_or_resource_busy when it is held). Reached
// through FileWriter::lockDevice.
std::unique_ptr<DeviceLock> LockDevice(const std::string& deviceRoot, std::error_code& error);

// The message of a lock that could not be taken: kDeviceBusy, or the
// reason with the device unchanged.
std::string DeviceLockFailure(const std::string& deviceRoot, std::error_code error);

}  // namespace bresk
