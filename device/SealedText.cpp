/*
 * Appends a digest line to a text and, on reading, recomputes the digest over everything before
 * that line. TabFields and IsHexDigest help to take apart and check the lines inside.
 */
#include "device/SealedText.h"

#include <algorithm>

#include "device/Sha256.h"
#include "device/TextLines.h"

namespace bresk {

namespace {

constexpr std::string_view kEnd = "END\t";

}  // namespace

std::string SealedText(const std::vector<std::string>& lines) {
    const std::string text = JoinCrLf(lines);
    return text + JoinCrLf({std::string(kEnd) + HexDigest(Sha256Of(text))});
}

std::optional<std::vector<std::string>> UnsealedLines(std::string_view text) {
    // The last marker counts, so an earlier line beginning with it is plain data. It must start a
    // line, and exactly the digest and CR LF must follow, so extra bytes at the end fail too.
    const std::size_t endLine = text.rfind(kEnd);
    if (endLine == std::string_view::npos || (endLine > 0 && text[endLine - 1] != '\n') ||
        text.substr(endLine + kEnd.size()) !=
            HexDigest(Sha256Of(text.substr(0, endLine))) + "\r\n") {
        return std::nullopt;
    }
    return SplitLines(std::string(text.substr(0, endLine)));
}

std::vector<std::string_view> TabFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // At the last field tab is npos, and substr cuts the oversized length to the rest of the
        // line. "a<TAB>" gives "a" and an empty field; an empty line gives one empty field.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

bool IsHexDigest(std::string_view text) {
    return text.size() == 64 && std::ranges::all_of(text, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace bresk
