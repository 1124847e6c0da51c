#pragma once
// The key filter of the four network address edits: it keeps what the user
// types, pastes or drops a plausible dotted-decimal address. Text set by the
// program (from the settings file or a profile) is not checked.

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

// The decision for text pasted or dropped in place of the same selection:
// its characters typed one after the other (white space around it, such as
// the line end a copied line brings, left out), commas becoming dots. The
// text to insert, or nullopt when typing would refuse any character: the
// paste is then refused whole, never let in in part.
std::optional<std::string> FilterIpAddressText(const std::string& editName, const std::string& text,
                                               int selStart, int selLength,
                                               const std::string& inserted);

}  // namespace bresk
