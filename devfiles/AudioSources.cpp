/*
 * Picks the audio sources out of the plan PlanCopies makes, keeping the first place of a source
 * that several copies share.
 */
#include "devfiles/AudioSources.h"

#include <algorithm>

#include "devfiles/CopyPlan.h"
#include "device/DeviceLayout.h"

namespace bresk {

std::vector<std::string> AudioSourcesOf(const SaveRequest& request) {
    std::vector<std::string> sources;
    for (const PlannedCopy& copy : PlanCopies(request)) {
        // Both tests are needed: a scheduled file that bears the firmware image's name still
        // counts as audio.
        const bool firmware = !copy.scheduled && copy.name == layout::kFirmwareImage;
        if (!firmware && std::find(sources.begin(), sources.end(), copy.source) == sources.end()) {
            sources.push_back(copy.source);
        }
    }
    return sources;
}

}  // namespace bresk
