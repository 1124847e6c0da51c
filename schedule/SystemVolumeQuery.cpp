/*
 * Passes both questions on to the system layer and keeps no state.
 */
#include "schedule/SystemVolumeQuery.h"

namespace bresk {

bool SystemVolumeQuery::isRemovable(const std::string& drive) const {
    return system_.isRemovableDrive(drive);
}

std::optional<std::string> SystemVolumeQuery::label(const std::string& drive) const {
    std::optional<VolumeInfo> info = system_.volumeInformation(drive);
    // An empty label stays distinct from nullopt, which means no volume information.
    return info ? std::optional<std::string>(info->label) : std::nullopt;
}

}  // namespace bresk
