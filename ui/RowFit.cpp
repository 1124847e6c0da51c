/*
 * Places a row in steps: widen each control to its need, measure how far the row overruns its
 * right edge, take that back, then lay the places out from the first slot's left edge.
 */
#include "ui/RowFit.h"

#include <algorithm>

namespace {

// Takes up to want from each of the values, last first, none below its
// floor; returns what is still wanted.
int giveBack(std::vector<int>& values, const std::vector<int>& floors, int want) {
    for (std::size_t i = values.size(); i-- > 0 && want > 0;) {
        const int spare = std::min(want, std::max(0, values[i] - floors[i]));
        values[i] -= spare;
        want -= spare;
    }
    return want;
}

}  // namespace

std::vector<RowPlace> FitRow(const std::vector<RowSlot>& slots, int right, int minGap) {
    if (slots.empty()) {
        return {};
    }
    std::vector<int> widths;
    std::vector<int> leastWidths;
    std::vector<int> gaps;  // before each slot but the first
    std::vector<int> leastGaps;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const RowSlot& slot = slots[i];
        widths.push_back(std::max(slot.width, slot.needed));
        leastWidths.push_back(slot.stretchable ? slot.needed : widths.back());
        const int gap = i == 0 ? 0 : slot.x - (slots[i - 1].x + slots[i - 1].width);
        gaps.push_back(gap);
        // A gap designed narrower than minGap is its own floor, so it is neither narrowed nor
        // widened.
        leastGaps.push_back(i == 0 ? 0 : std::min(gap, minGap));
    }
    int end = slots.front().x;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        end += gaps[i] + widths[i];
    }
    const int overflow = std::max(0, end - right);
    // Widths give first, and gaps only what is left. Slots at 0 (width 50, needed 70) and 60
    // (width 100, needed 80, stretchable) with right 160 overrun by 20: the second shrinks to 80
    // and the gap stays 10.
    giveBack(gaps, leastGaps, giveBack(widths, leastWidths, overflow));

    std::vector<RowPlace> places;
    int x = slots.front().x;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        x += gaps[i];
        places.push_back({x, widths[i]});
        x += widths[i];
    }
    return places;
}
