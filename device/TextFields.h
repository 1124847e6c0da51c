#pragma once
// Cutting a line of device text into fields. Pure functions that accept any
// text and never fail.

#include <string>
#include <vector>

namespace bresk {

// An ordered array of strings numbered from 0.
using TParts = std::vector<std::string>;

// Cuts text at every separator: n separators give n+1 items, empty items
// stay (a trailing separator gives an empty last item). An item that begins
// with a double quote runs to the next single double quote: inside it a
// doubled quote stands for one and the separator is ordinary; the enclosing
// quotes are dropped. An empty text gives no items at all.
std::vector<std::string> SplitToList(char separator, const std::string& text);

// Occurrences of ch in text, not counting one in the last position.
int CountChar(const std::string& text, char ch);

// CountChar(text, separator) + 1 parts: a separator in the last position is
// ignored, the rest cut at every separator; quotes are ordinary characters.
TParts SplitToParts(const std::string& text, char separator);

// Part k of SplitToParts(text, separator); k must be below the part count.
std::string GetPart(const std::string& text, char separator, int k);

}  // namespace bresk
