// The factory files as RCDATA resources of the program (FactoryAudio.rc).

#include <windows.h>

#include "resources/EmbeddedAudioData.h"

namespace bresk {

std::optional<std::span<const std::uint8_t>> EmbeddedAudioData(const std::string& name) {
    // The resources are linked into the program itself, never into a DLL.
    const HMODULE program = GetModuleHandleW(nullptr);
    const HRSRC info = FindResourceA(program, name.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (info == nullptr) {
        return std::nullopt;
    }
    // A loaded resource stays mapped while the program runs; nothing to free.
    const HGLOBAL loaded = LoadResource(program, info);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data),
                                         SizeofResource(program, info));
}

}  // namespace bresk
