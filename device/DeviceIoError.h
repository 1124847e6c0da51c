#pragma once
// An I/O failure on a device or PC file. Its message is Russian, names the
// file and is shown to the user as it stands.

#include <stdexcept>
#include <string>

namespace bresk {

class DeviceIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace bresk
