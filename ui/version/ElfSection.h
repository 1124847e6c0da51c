#pragma once
// Finding a named section in a little-endian ELF file (32 or 64 bits).

#include <optional>
#include <string_view>

#include "ui/version/ByteView.h"

namespace bresk {

// The file bytes of the first section called name; nullopt when there is
// none or it has no bytes in the file. Throws MalformedData when the file
// is no little-endian ELF file or its section headers point outside it.
std::optional<ByteView> FindElfSection(ByteView file, std::string_view name);

}  // namespace bresk
