/*
 * Picks one of three systems: a BRESK_SIM value that is set wins on either platform, otherwise the
 * platform of the build decides.
 */
#include "device/system/SystemFactory.h"

#include <cstdlib>

#include "device/DevicePath.h"
#include "device/system/SimulatedSystem.h"

#ifdef _WIN32
#include "device/system/WindowsSystem.h"
#else
#include "device/system/LinuxSystem.h"
#endif

namespace bresk {

std::unique_ptr<SystemApi> MakeSystem() {
    const char* simulated = std::getenv("BRESK_SIM");
    // A variable that is set but empty counts as unset.
    if (simulated != nullptr && *simulated != '\0') {
        return std::make_unique<SimulatedSystem>(Utf8Path(simulated));
    }
#ifdef _WIN32
    return std::make_unique<WindowsSystem>();
#else
    return std::make_unique<LinuxSystem>();
#endif
}

}  // namespace bresk
