#pragma once
// The factory message files built into the program file: resources of type
// RCDATA on Windows, data linked into the program elsewhere.

#include "device/FactoryAudio.h"

namespace bresk {

class EmbeddedFactoryAudio : public FactoryAudio {
public:
    // The bytes of "ALARM1", "ALARM2", "MSG" or "TEST" exactly as built in;
    // throws DeviceIoError for any other name or one the program lacks.
    std::vector<std::uint8_t> read(const std::string& name) const override;
};

}  // namespace bresk
