#pragma once
// The PC's clock in the time zone the user set.

#include "device/LocalClock.h"

namespace bresk {

class SystemLocalClock : public LocalClock {
public:
    // Throws std::runtime_error when the system cannot convert the time.
    LocalDateTime now() const override;
};

}  // namespace bresk
