#pragma once
// Why a call to udisks2 failed, said for the user: Russian words for the
// errors a user meets, then the call and the D-Bus error name and message
// for the service people.

#include <string>

namespace bresk {

// "диск занят: на нём открыт файл или папка (Unmount:
// org.freedesktop.UDisks2.Error.DeviceBusy: target is busy)".
std::string UDisksErrorReason(const std::string& method, const std::string& errorName,
                              const std::string& message);

}  // namespace bresk
