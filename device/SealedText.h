#pragma once
// Small text files the program writes for itself and must trust when it
// reads them back (the commit record, a backup's manifest): CR LF after
// every line, and a last line "END<TAB>" followed by the SHA-256 of every
// byte before it, so that a file cut while written, or changed by hand,
// is told from a whole one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bresk {

// The lines with the END line after them.
std::string SealedText(const std::vector<std::string>& lines);

// The lines before the END line; nullopt when the text does not end with
// an END line whose sum matches.
std::optional<std::vector<std::string>> UnsealedLines(std::string_view text);

// The fields of a line, split at each tab.
std::vector<std::string_view> TabFields(std::string_view line);

// Whether text is 64 lower-case hexadecimal digits (HexDigest's form).
bool IsHexDigest(std::string_view text);

}  // namespace bresk
