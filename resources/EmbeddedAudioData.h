#pragma once
// Where the program keeps a built-in factory file; one implementation per
// way of carrying data inside a program file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace bresk {

// The built-in bytes of a known factory file name; nullopt when the program
// file lacks them.
std::optional<std::span<const std::uint8_t>> EmbeddedAudioData(const std::string& name);

}  // namespace bresk
