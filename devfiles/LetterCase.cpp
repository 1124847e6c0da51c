/*
 * Copies text byte by byte into a string of the same length, lowering Latin capitals singly and
 * Cyrillic ones as two-byte pairs, so that the results can serve as comparison keys.
 */
#include "devfiles/LetterCase.h"

namespace bresk {

std::string FoldLetterCase(const std::string& text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The 0 past the end is outside the Cyrillic range, so a final lone 0xD0 is copied as it
        // is.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c >= 'A' && c <= 'Z') {
            folded += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xD0 && next >= 0x80 && next <= 0xAF) {
            // U+0400..U+042F: lower case is U+0450..U+045F, U+0430..U+044F.
            const unsigned lower =
                (next < 0x90 ? 0x450u : 0x430u) + (next & 0x0F) + (next >= 0xA0 ? 0x10u : 0u);
            // Я (D0 AF) gives 0x430 + 0x0F + 0x10 = 0x44F, written D1 8F; А (D0 90) gives 0x430,
            // written D0 B0.
            folded += static_cast<char>(0xC0 | (lower >> 6));
            folded += static_cast<char>(0x80 | (lower & 0x3F));
            ++i;
        } else {
            folded += static_cast<char>(c);
        }
    }
    return folded;
}

}  // namespace bresk
