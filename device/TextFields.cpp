#include "device/TextFields.h"

#include <cassert>

namespace bresk {

namespace {

// Reads a quoted item starting at text[pos] == '"'. Returns the unquoted
// content and leaves pos just after the closing quote (or at the end).
std::string readQuoted(const std::string& text, std::size_t& pos) {
    std::string item;
    ++pos;  // opening quote
    while (pos < text.size()) {
        if (text[pos] != '"') {
            item += text[pos++];
        } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
            item += '"';
            pos += 2;
        } else {
            ++pos;  // closing quote
            break;
        }
    }
    return item;
}

}  // namespace

std::vector<std::string> SplitToList(char separator, const std::string& text) {
    std::vector<std::string> items;
    if (text.empty()) {
        return items;
    }
    std::size_t pos = 0;
    while (true) {
        if (pos < text.size() && text[pos] == '"') {
            items.push_back(readQuoted(text, pos));
            // Characters after the closing quote form an item of their own.
            if (pos < text.size() && text[pos] != separator) {
                std::size_t end = text.find(separator, pos);
                items.push_back(text.substr(pos, end - pos));
                pos = end == std::string::npos ? text.size() : end;
            }
        } else {
            std::size_t end = text.find(separator, pos);
            items.push_back(text.substr(pos, end - pos));
            pos = end == std::string::npos ? text.size() : end;
        }
        if (pos >= text.size()) {
            break;
        }
        ++pos;  // the separator
        if (pos == text.size()) {
            items.emplace_back();  // trailing separator: empty last item
            break;
        }
    }
    return items;
}

int CountChar(const std::string& text, char ch) {
    int count = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == ch) {
            ++count;
        }
    }
    return count;
}

TParts SplitToParts(const std::string& text, char separator) {
    std::string body = text;
    if (!body.empty() && body.back() == separator) {
        body.pop_back();
    }
    TParts parts(1);
    for (char c : body) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

std::string GetPart(const std::string& text, char separator, int k) {
    TParts parts = SplitToParts(text, separator);
    assert(k >= 0 && static_cast<std::size_t>(k) < parts.size());
    return parts.at(static_cast<std::size_t>(k));
}

}  // namespace bresk
