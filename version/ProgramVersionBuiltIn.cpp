#include "version/ProgramVersion.h"

namespace bresk {

std::vector<std::string> ProgramVersionStrings(const std::string& /*programPath*/) {
    return {"FileVersion=" BRESK_PROGRAM_VERSION};
}

}  // namespace bresk
