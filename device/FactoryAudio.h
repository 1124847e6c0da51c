#pragma once
// The factory message files carried inside the program, by resource name:
// "ALARM1", "ALARM2", "MSG", "TEST".

#include <cstdint>
#include <string>
#include <vector>

namespace bresk {

class FactoryAudio {
public:
    virtual ~FactoryAudio() = default;
    // The bytes of the named file; throws DeviceIoError when it is missing.
    virtual std::vector<std::uint8_t> read(const std::string& name) const = 0;
};

}  // namespace bresk
