#pragma once
// UTF-16 text of version resources to and from the UTF-8 the program uses.

#include <string>
#include <string_view>

namespace bresk {

// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// A byte that does not start or continue a valid UTF-8 sequence becomes
// U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace bresk
