#pragma once
// The one place that chooses the system layer.

#include <memory>

#include "device/SystemApi.h"

namespace bresk {

// The simulated system when the environment variable BRESK_SIM names its
// folder, otherwise the real system of the platform.
std::unique_ptr<SystemApi> MakeSystem();

}  // namespace bresk
