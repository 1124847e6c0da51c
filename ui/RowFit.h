#pragma once
// Fitting a row of controls to what they show. Each control keeps its
// designed place and width where its content fits; one that needs more
// grows and moves those after it right. When the row then runs past its
// right edge, stretchable controls (editors, notes that wrap) give back
// width down to what they need, then the gaps narrow, right ones first.

#include <vector>

struct RowSlot {
    int x = 0;       // designed left edge
    int width = 0;   // designed width
    int needed = 0;  // the least width that shows the content whole
    bool stretchable = false;
};

struct RowPlace {
    int x = 0;
    int width = 0;
    bool operator==(const RowPlace&) const = default;
};

// The places of slots, in their order, for a row that must end by right
// with gaps of at least minGap. Where even that cannot be had, the last
// control runs past right, which the window's layout test reports.
std::vector<RowPlace> FitRow(const std::vector<RowSlot>& slots, int right, int minGap);
