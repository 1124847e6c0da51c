#pragma once
// Cyrillic device text is UTF-8 whatever the compiler's narrow character
// set: such texts are written as u8 literals and turned into bytes here.

#include <string>
#include <string_view>

namespace bresk {

inline std::string Utf8Bytes(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

}  // namespace bresk
