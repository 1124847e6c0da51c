/*
 * Checks FitRow with a table of rows, each giving the designed slots, the right edge and the
 * places expected once content has grown.
 */
#include <gtest/gtest.h>

#include "ui/RowFit.h"

namespace {

// A slot holds left edge, designed width, needed width and whether it may shrink; a place holds
// the resulting left edge and width.
struct Case {
    const char* what;
    std::vector<RowSlot> slots;
    int right;
    std::vector<RowPlace> places;
};

}  // namespace

TEST(RowFit, ControlsGrowForTheirContentAndTheRowStaysWithinItsEdge) {
    const Case cases[] = {
        {"everything fits: the design stands",
         {{8, 100, 90}, {116, 50, 50}, {170, 200, 120, true}},
         400,
         {{8, 100}, {116, 50}, {170, 200}}},
        {"a grown control moves those after it",
         {{8, 100, 130}, {116, 50, 50}, {170, 200, 120, true}},
         400,
         {{8, 130}, {146, 50}, {200, 200}}},
        {"past the edge, a stretchable control gives back width",
         {{8, 100, 130}, {116, 50, 50}, {170, 200, 120, true}},
         370,
         {{8, 130}, {146, 50}, {200, 170}}},
        {"never below what it needs: then the gaps narrow, right ones first",
         {{8, 100, 130}, {116, 50, 50}, {170, 200, 190, true}},
         386,
         {{8, 130}, {142, 50}, {196, 190}}},
        {"a stretchable spacer in front lets a row move left",
         {{449, 79, 0, true}, {528, 136, 160}, {672, 136, 160}, {816, 136, 160}},
         952,
         {{449, 7}, {456, 160}, {624, 160}, {792, 160}}},
        {"what cannot be had runs past the edge",
         {{0, 50, 80}, {54, 50, 80}},
         100,
         {{0, 80}, {84, 80}}},
        {"a gap narrower than the least stays as designed",
         {{0, 50, 50}, {51, 50, 60}},
         100,
         {{0, 50}, {51, 60}}},
        {"no slots", {}, 100, {}},
    };
    for (const Case& c : cases) {
        // The 4 is the least gap. With the edge at 386, 8+130+8+50+4+190 = 390 is 4 too wide, so
        // the gap of 8 shrinks to 4 and the last slot starts at 196.
        EXPECT_EQ(FitRow(c.slots, c.right, 4), c.places) << c.what;
    }
}
