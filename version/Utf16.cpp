/*
 * Converts between UTF-16 and UTF-8 one code point at a time, replacing malformed input with
 * U+FFFD instead of failing. Each direction decodes a code point from the source and hands it to
 * an append helper that encodes it. The helpers check nothing themselves, so the decoding side
 * must pass only valid code points.
 */
#include "version/Utf16.h"

#include <cstdint>

namespace bresk {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUtf8(std::string& out, char32_t cp) {
    auto byte = [&out](char32_t bits) { out += static_cast<char>(bits); };
    if (cp < 0x80) {
        byte(cp);
    } else if (cp < 0x800) {
        byte(0xC0 | (cp >> 6));
        byte(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        byte(0xE0 | (cp >> 12));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    } else {
        byte(0xF0 | (cp >> 18));
        byte(0x80 | ((cp >> 12) & 0x3F));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
        return;
    }
    // The 20 bits left split into two halves of 10: U+1F600 leaves 0xF600, which gives 0xD83D and
    // 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (cp >> 10));
    out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
}

// How a UTF-8 lead byte starts its sequence.
struct LeadByte {
    int continuations;  // -1: not a lead byte
    char32_t bits;
    char32_t smallest;  // the smallest code point the length may carry
};

LeadByte classify(std::uint8_t lead) {
    if (lead < 0x80) {
        return {0, lead, 0};
    }
    if ((lead & 0xE0) == 0xC0) {
        return {1, lead & 0x1Fu, 0x80};
    }
    if ((lead & 0xF0) == 0xE0) {
        return {2, lead & 0x0Fu, 0x800};
    }
    if ((lead & 0xF8) == 0xF0) {
        return {3, lead & 0x07u, 0x10000};
    }
    return {-1, 0, 0};
}

// Decodes the UTF-8 sequence at text[i], advancing i past what it used.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    const LeadByte lead = classify(static_cast<std::uint8_t>(text[i++]));
    if (lead.continuations < 0) {
        return kReplacement;
    }
    char32_t cp = lead.bits;
    for (int k = 0; k < lead.continuations; ++k) {
        // The byte that breaks the sequence is not consumed, so it is decoded afresh: C3 41 gives
        // U+FFFD, then "A".
        if (i >= text.size() || (static_cast<std::uint8_t>(text[i]) & 0xC0) != 0x80) {
            return kReplacement;
        }
        cp = (cp << 6) | (static_cast<std::uint8_t>(text[i++]) & 0x3F);
    }
    // Bit patterns alone let through overlong forms, surrogates and values past U+10FFFF: C0 80
    // decodes to 0, below its smallest 0x80, and yields one U+FFFD.
    const bool valid =
        cp >= lead.smallest && cp <= 0x10FFFF && !isHighSurrogate(cp) && !isLowSurrogate(cp);
    return valid ? cp : kReplacement;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // The ++i here takes the low half; the loop's own then moves past the pair.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else {
            appendUtf8(out, isHighSurrogate(unit) || isLowSurrogate(unit) ? kReplacement : unit);
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // No increment is needed: decodeUtf8 consumes at least one byte, even a bad one.
    for (std::size_t i = 0; i < text.size();) {
        appendUtf16(out, decodeUtf8(text, i));
    }
    return out;
}

}  // namespace bresk
