/*
 * Lets code that asks through VolumeQuery be served by a SystemApi.
 */
#pragma once
// VolumeQuery over the system layer.

#include "device/SystemApi.h"
#include "schedule/DiskCandidates.h"

namespace bresk {

class SystemVolumeQuery : public VolumeQuery {
public:
    explicit SystemVolumeQuery(const SystemApi& system) : system_(system) {}

    bool isRemovable(const std::string& drive) const override;
    std::optional<std::string> label(const std::string& drive) const override;

private:
    // Held by reference and not owned, so the SystemApi must outlive this object.
    const SystemApi& system_;
};

}  // namespace bresk
