// The arithmetic of the picker popups and of the texture well.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "dialog/picker_geometry.h"
#include "dialog/texture_well_math.h"
#include "core/settings.h"

namespace {

TEST(PickerPopup, OpensCentredOnThePointerAndStaysOnTheScreen) {
    // 13 rows of 36 pixels: a list 468 pixels tall on a 768-pixel screen.
    struct Case {
        // The expected top is pointerY - listHeight / 2, held between 0 and screenHeight -
        // listHeight. With the pointer at 600 the centred top would be 366, but 768 - 468 = 300 is
        // the lowest that keeps the last row visible.
        int32 pointerY, listHeight, screenHeight, top;
    } cases[] = {
        {400, 468, 768, 166},                                              // centred: 400 - 234
        {235, 468, 768, 1},   {234, 468, 768, 0},   {10, 468, 768, 0},     // near the top: 0
        {534, 468, 768, 300}, {600, 468, 768, 300}, {767, 468, 768, 300},  // near the bottom
        {400, 432, 768, 184},                                              // 12 rows
        {100, 35, 768, 83},                                                // odd height: 35 / 2 is 17
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopupTop(c.pointerY, c.listHeight, c.screenHeight), c.top) << "pointer at " << c.pointerY;
    }
}

TEST(PickerPopup, HotRowIsTheRowUnderThePointerInsideTheList) {
    struct Case {
        // Rows count from 1, and 0 means that no row is hit. With rows 36 pixels tall, y = 467
        // gives 467 / 36 + 1 = 13. The right edge x = 68 still belongs to the list, while the
        // bottom edge y = 468 does not.
        int32 x, y, row;
    } cases[] = {
        {0, 0, 1},    {50, 35, 1},   {50, 36, 2}, {68, 467, 13},  // inside, edges included
        {68, 0, 1},                                               // the right edge itself
        {69, 10, 0},  {-1, 10, 0},   {10, -1, 0},                 // right of, left of, above
        {10, 468, 0}, {10, 1000, 0},                              // below the last row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopupHotRow(c.x, c.y, 68, 13), c.row) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(PickerPopup, ItemsLeaveRoomForTheNamesAfterTheCheckMark) {
    // The expected width is the argument plus 36, but at least 56: 24 gives 60, 20 gives exactly
    // 56, and 13 would give 49 and is raised.
    EXPECT_EQ(PickerItemBaseWidth(24), 60);
    EXPECT_EQ(PickerItemBaseWidth(21), 57);
    EXPECT_EQ(PickerItemBaseWidth(20), 56);
    EXPECT_EQ(PickerItemBaseWidth(13), 56);  // names are written 52 pixels in
    EXPECT_EQ(PickerItemBaseWidth(0), 56);
}

// Turns the pieces into one line of text, so that a single comparison checks their number, order,
// positions and sizes, and a failure prints them readably.
std::string Describe(const WellPiece* pieces, int32 count) {
    std::string s;
    for (int32 i = 0; i < count; ++i) {
        const WellPiece& p = pieces[i];
        char text[80];
        snprintf(text, sizeof text, "(%d,%d)->(%d,%d) %dx%d; ", (int)p.sourceLeft, (int)p.sourceTop,
                 (int)p.destLeft, (int)p.destTop, (int)p.width, (int)p.height);
        s += text;
    }
    return s;
}

// The well shows 64 x 64 pixels of a picture that repeats every w columns and h rows. A window
// that crosses a period is split there, and the remainder is read from column or row 0. One that
// ends exactly on the period, as 192 + 64 = 256 does, stays whole.
TEST(TextureWell, TheWindowIsCopiedInOneTwoOrFourPiecesSplitAtThePeriod) {
    struct Case {
        // In the last case 256 - 250 = 6 columns and 240 - 200 = 40 rows remain before the
        // periods, which leaves 58 columns and 24 rows to wrap. Pieces are expected left to right,
        // then top to bottom.
        int32 ox, oy, w, h;
        const char* pieces;
    } cases[] = {
        {0, 0, 256, 256, "(0,0)->(0,0) 64x64; "},
        {192, 192, 256, 256, "(192,192)->(0,0) 64x64; "},
        // Columns 200..255, then 0..7.
        {200, 0, 256, 256, "(200,0)->(0,0) 56x64; (0,0)->(56,0) 8x64; "},
        {10, 230, 256, 240, "(10,230)->(0,0) 64x10; (10,0)->(0,10) 64x54; "},
        {250, 200, 256, 240,
         "(250,200)->(0,0) 6x40; (0,200)->(6,0) 58x40; (250,0)->(0,40) 6x24; (0,0)->(6,40) 58x24; "},
    };
    for (const Case& c : cases) {
        WellPiece pieces[4];
        const int32 n = TextureWellPieces(c.ox, c.oy, c.w, c.h, pieces);
        EXPECT_EQ(Describe(pieces, n), c.pieces) << "offsets " << c.ox << ", " << c.oy;
        // Whatever the split, the pieces together have to account for the full window.
        int32 area = 0;
        for (int32 i = 0; i < n; ++i) area += pieces[i].width * pieces[i].height;
        EXPECT_EQ(area, 64 * 64);
    }
}

TEST(TextureWell, PanningFollowsThePointerModuloThePeriod) {
    struct Case {
        // The result is offset - delta, brought into 0..period - 1: the picture follows the
        // pointer, so the offset moves the other way. 250 with -10 gives 260, hence 4. A delta
        // beyond one period is cut to one period: 1000 counts as 256 and leaves 5 where it was,
        // whereas a plain remainder would give 29.
        int32 offset, delta, period, result;
    } cases[] = {
        {0, 1, 256, 255}, {0, -1, 256, 1},   {100, 30, 256, 70}, {250, -10, 256, 4},
        {5, 256, 256, 5}, {5, 1000, 256, 5}, {5, -1000, 256, 5},  // one period at most: no move
        {0, 7, 240, 233}, {300, 0, 256, 44}, {-20, 0, 256, 236},  // out-of-range offsets come back
        {3, 1, 0, 0},     {3, 1, -5, 0},                          // no period
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PannedOffset(c.offset, c.delta, c.period), c.result)
            << c.offset << " moved by " << c.delta << " in " << c.period;
    }
}

TEST(TextureWell, TheFirstStepOfAPressOnlyRecordsThePointerAndAnyLaterMoveIsADrag) {
    FilterSettings s{};
    SetDefaultSettings(&s);
    s.textureOffsetX = 10;
    s.textureOffsetY = 20;
    s.dragMoved = 0;
    // Point takes the vertical coordinate first, so -999 is the horizontal one. It marks that no
    // pointer position has been recorded since the press.
    s.lastMousePoint = Point{60, -999};  // as a press leaves it

    // Without the special first step, the distance from -999 to 300 would be taken for a drag. The
    // step must store the point and leave dragMoved alone, so that a plain click can still be told
    // from a drag.
    EXPECT_FALSE(TextureWellStep(&s, Point{60, 300}));  // the posted first step
    EXPECT_EQ(s.dragMoved, 0);
    EXPECT_EQ(s.lastMousePoint.h, 300);
    EXPECT_EQ(s.lastMousePoint.v, 60);

    EXPECT_FALSE(TextureWellStep(&s, Point{60, 300}));  // no move
    EXPECT_EQ(s.dragMoved, 0);

    // There is no dead zone: 301 - 300 = 1 is enough to set dragMoved, and the X offset goes from
    // 10 to 9.
    EXPECT_TRUE(TextureWellStep(&s, Point{60, 301}));  // one pixel right is a drag
    EXPECT_EQ(s.dragMoved, 1);
    EXPECT_EQ(s.textureOffsetX, 9);
    EXPECT_EQ(s.textureOffsetY, 20);

    // The 600 pixels across are cut to one whole period, which brings X back to 9, while the 2
    // pixels down take Y from 20 to 18. The recorded point is still the true pointer position,
    // 901, so the next step measures from there.
    EXPECT_TRUE(TextureWellStep(&s, Point{62, 301 + 600}));  // far right and 2 down
    EXPECT_EQ(s.textureOffsetX, 9);
    EXPECT_EQ(s.textureOffsetY, 18);
    EXPECT_EQ(s.mousePoint.h, 901);
    EXPECT_EQ(s.lastMousePoint.h, 901);
}

}  // namespace
