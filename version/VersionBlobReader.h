#pragma once
// Reading the string tables of a version resource (VS_VERSIONINFO).

#include <string>
#include <vector>

#include "version/ByteView.h"

namespace bresk {

// "Key=Value" for every String of every StringTable under StringFileInfo,
// in the order they are stored, decoded to UTF-8. A value ends at its first
// NUL or at the end of its node. Throws MalformedData when the nodes do not
// fit into each other or the root is not VS_VERSION_INFO.
std::vector<std::string> ReadVersionBlobStrings(ByteView blob);

}  // namespace bresk
