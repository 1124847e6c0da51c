#pragma once
// Finding the version resource in a Windows executable (PE32 or PE32+).

#include <optional>

#include "version/ByteView.h"

namespace bresk {

// The bytes of the version resource: resource type RT_VERSION, its first
// name, that name's first language. nullopt when the image has no resource
// directory or no version resource; throws MalformedData when its headers
// or resource directory point outside the file.
std::optional<ByteView> FindPeVersionResource(ByteView file);

}  // namespace bresk
