#pragma once
// Names compared as Windows compares file names on a Russian PC.

#include <string>

namespace bresk {

// UTF-8 text with Latin A-Z and Cyrillic А-Я, Ѐ-Џ made lower case: the
// letters that differ only in case in the file names of a Russian PC.
std::string FoldLetterCase(const std::string& text);

}  // namespace bresk
