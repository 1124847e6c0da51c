#pragma once
// A simulated system made by the project's own script, in a temporary folder.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "device/system/SimulatedSystem.h"
#include "tests/support/TempDir.h"

namespace bresk::test {

class SimDevice {
public:
    SimDevice() {
        const std::string command = "bash '" BRESK_SOURCE_DIR "/scripts/make-sim-device.sh' '" +
                                    PathUtf8(dir_.path() / "sim") + "' > /dev/null";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("make-sim-device.sh failed");
        }
    }

    std::filesystem::path folder() const { return dir_.path() / "sim"; }
    // The root folder of a simulated drive, such as "E".
    std::filesystem::path root(const std::string& drive) const { return folder() / drive / "root"; }
    SimulatedSystem& system() { return system_; }

private:
    TempDir dir_;
    SimulatedSystem system_{dir_.path() / "sim"};
};

}  // namespace bresk::test
