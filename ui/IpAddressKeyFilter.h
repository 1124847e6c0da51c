#pragma once
// The key filter of the four network address edits: it keeps what the user
// types a plausible dotted-decimal address. Text set by the program or
// pasted is not checked; this is the only validation the values get.

#include <optional>
#include <string>

namespace bresk {

inline constexpr char kBackspace = '\b';

// The decision for one typed character key in the edit named editName whose
// text is text, with the selection [selStart, selStart + selLength) in bytes
// (length 0: the caret). Returns the character to insert in place of the
// selection (a comma becomes a dot; backspace passes as it is), or nullopt
// to swallow the key. The first field may exceed 223 only in "tNetMask".
std::optional<char> FilterIpAddressKey(const std::string& editName, const std::string& text,
                                       int selStart, int selLength, char key);

}  // namespace bresk
