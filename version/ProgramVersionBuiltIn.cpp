/*
 * Returns one line, joined at compile time from the string literal BRESK_PROGRAM_VERSION.
 */
#include "version/ProgramVersion.h"

namespace bresk {

std::vector<std::string> ProgramVersionStrings() {
    return {"FileVersion=" BRESK_PROGRAM_VERSION};
}

}  // namespace bresk
