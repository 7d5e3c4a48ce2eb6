// The filter run driven through the host: memory plan, row windows, the
// failure paths and their clean-up.
#include <gtest/gtest.h>
#include <stdio.h>

#include "filter/run.h"
#include "run_fixture.h"

namespace {

using testhost::MakeImage;
using testhost::RunFixture;

// EXPECT_TRUE around this tells only that some edge differs, so callers add Show to print the
// rectangle.
bool SameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

std::string Show(const Rect& r) {
    char text[64];
    // Edges are printed as top, left, bottom, right, the order of the Rect initialisers here. Even
    // four full 32-bit numbers need only 49 characters.
    snprintf(text, sizeof(text), "(%d,%d,%d,%d)", r.top, r.left, r.bottom, r.right);
    return text;
}

TEST(FilterRun, PrepareAsksForRowsAndBuffers) {
    struct Case {
        int32 width, height, planes;
        int32 bufferSpace, maxSpace;
    };
    // The first two sizes follow from the same sums as the third: bufferSpace is 12 * width + 2 *
    // (width + 2) * (height + 2) + 508044, maxSpace is width * (2 * planes + 1). For 100 x 50 that
    // gives 1200 + 10608 + 508044 = 519852 for 1 plane as for 3, while maxSpace falls from 700 to
    // 300.
    const Case cases[] = {
        {100, 50, 3, 519852, 700},
        {100, 50, 1, 519852, 300},
        {1, 1, 3, 12 + 2 * 3 * 3 + 508044, 7},
    };
    for (const Case& c : cases) {
        RunFixture f;
        f.UseSettings();
        HostImage image = MakeImage(c.width, c.height, c.planes);
        ASSERT_EQ(PrepareHostRecord(f.session, image, HostOptions{}), noErr);
        EXPECT_EQ(CallHostSelector(f.session, filterSelectorPrepare), noErr);
        EXPECT_EQ(HostRecord(f.session)->bufferSpace, c.bufferSpace) << c.width << "x" << c.height;
        EXPECT_EQ(HostRecord(f.session)->maxSpace, c.maxSpace) << c.width << "x" << c.height;
        // Prepare only states its needs in the record; no host buffer may be held yet.
        EXPECT_EQ(HostBuffersInUse(f.session), 0);
        f.DropCanvases();
    }
}

// The windows a run asks for, in order: mask passes with one input pixel and
// a mask window of rows n - 2 .. n + 1 cut to the rectangle, then one input
// and output row per shaded row.
std::vector<HostExchange> ExpectedWindows(const Rect& f, bool haveMask) {
    const int32 h = f.bottom - f.top;
    std::vector<HostExchange> windows;
    // n counts rows from the rectangle's top and may be -1 or reach h + 1. The input row is
    // clamped at the low end only: n = -1 gives the top row, n = h the row just below the
    // rectangle.
    auto maskPassWindow = [&](int32 n) {
        HostExchange e;
        const int16 top = (int16)(f.top + (n > 0 ? n : 0));
        e.inRect = Rect{top, f.left, (int16)(top + 1), (int16)(f.left + 1)};
        if (haveMask) {
            // With top 10 and bottom 60, n = -1 gives mask row 10 alone, n = 19 rows 27 to 30 and
            // n = 51 row 59 alone.
            int32 mt = std::max<int32>(f.top + n - 2, f.top);
            int32 mb = std::min<int32>(f.top + n + 2, f.bottom);
            if (mb <= mt) mb = mt + 1;
            e.maskRect = Rect{(int16)mt, f.left, (int16)mb, f.right};
        }
        windows.push_back(e);
    };
    // Each mask pass has h + 2 windows, the second starting and ending one row later than the
    // first. With the h shading rows that makes 3 * h + 4, or 154 for the 50 rows of the test
    // below.
    for (int32 n = -1; n <= h; ++n) maskPassWindow(n);
    for (int32 n = 0; n <= h + 1; ++n) maskPassWindow(n);
    for (int32 n = 0; n < h; ++n) {
        HostExchange e;
        // Shading reads and writes the same full-width row and leaves maskRect unset, as the mask
        // passes leave outRect.
        e.inRect = e.outRect = Rect{(int16)(f.top + n), f.left, (int16)(f.top + n + 1), f.right};
        windows.push_back(e);
    }
    return windows;
}

TEST(FilterRun, RowWindowsFollowThePasses) {
    const Rect f = {10, 5, 60, 105};  // 100 x 50 inside a larger image
    std::vector<uint8> mask(120 * 70);
    // The mask covers the whole image, not just the filter rectangle. Columns from 31 and rows
    // from 21 are selected, so the rectangle holds selected and unselected pixels.
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = (i % 120 > 30 && i / 120 > 20) ? 255 : 0;
    for (bool haveMask : {true, false}) {
        RunFixture fx;
        fx.UseSettings();
        HostImage image = MakeImage(120, 70, 3);
        HostOptions options;
        options.filterRect = f;
        options.mask = haveMask ? mask.data() : nullptr;
        ASSERT_EQ(RunHostFilter(fx.session, image, options, nullptr), noErr);

        const std::vector<HostExchange>& got = HostExchanges(fx.session);
        const std::vector<HostExchange> want = ExpectedWindows(f, haveMask);
        // The loop below indexes both lists by k, so unequal lengths have to end the test here.
        ASSERT_EQ(got.size(), want.size());
        // The first window asks for input row 0 and mask row 0 alone.
        EXPECT_EQ(got[0].selector, filterSelectorStart);
        EXPECT_TRUE(SameRect(got[0].inRect, Rect{10, 5, 11, 6})) << Show(got[0].inRect);
        if (haveMask) {
            EXPECT_TRUE(SameRect(got[0].maskRect, Rect{10, 5, 11, 105})) << Show(got[0].maskRect);
        }
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_TRUE(SameRect(got[k].inRect, want[k].inRect)) << k << " in " << Show(got[k].inRect);
            EXPECT_TRUE(SameRect(got[k].outRect, want[k].outRect)) << k << " out " << Show(got[k].outRect);
            EXPECT_TRUE(SameRect(got[k].maskRect, want[k].maskRect))
                << k << " mask " << Show(got[k].maskRect);
            // Shading windows have no mask rectangle and expect no mask; a mask-pass window here
            // has a bottom of at least 11.
            EXPECT_EQ(got[k].maskServed, haveMask && want[k].maskRect.bottom > 0) << k;
            EXPECT_EQ(got[k].inLoPlane, 0);
            EXPECT_EQ(got[k].inHiPlane, 2);
            EXPECT_EQ(got[k].inputRate, 65536);
        }
        // Mid-image mask windows hold four rows.
        EXPECT_EQ(got[20].maskRect.bottom - got[20].maskRect.top, haveMask ? 4 : 0);
        EXPECT_TRUE(fx.WindowsEmpty());
    }
}

// Pairs are passState and nextRow. With one row, states 0 and 1 take three steps each, states 70,
// 2 and 4 two each and state 5 one: 3 + 3 + 2 + 2 + 2 + 1 = 13. ExpectedWindows lists 7 windows
// for h = 1, which are the steps of states 0, 1 and 5.
TEST(FilterRun, OneRowRunsThirteenSteps) {
    // The machine's pass and row at each report: before each of the 13
    // steps, then once more when the last is done (finished, at row 0).
    const std::vector<std::pair<int32, int32>> passRows = {{0, -1}, {0, 0},  {0, 1},  {1, 0}, {1, 1},
                                                           {1, 2},  {70, 0}, {70, 1}, {2, 1}, {2, 0},
                                                           {4, 0},  {4, 1},  {5, 0},  {5, 0}};
    struct Case {
        int32 texturePreset;
        int32 total;
    };
    // The total is the steps' count, with or without the texture relief.
    for (const Case c : {Case{6, 13}, Case{1, 13}}) {
        RunFixture fx;
        fx.UseSettings(c.texturePreset);
        std::vector<std::pair<int32, int32>> seen;
        HostOptions options;
        // The globals are read while the host takes the report, so an entry shows the step about
        // to run, not the one just done.
        options.onProgress = [&](int32, int32) {
            FilterGlobals* g = fx.Globals();
            seen.emplace_back(g->passState, g->nextRow);
        };
        HostImage image = MakeImage(6, 1, 3);
        ASSERT_EQ(RunHostFilter(fx.session, image, options, nullptr), noErr);
        EXPECT_EQ(seen, passRows);
        const std::vector<HostProgressReport>& reports = HostProgressReports(fx.session);
        ASSERT_EQ(reports.size(), 14u);
        // done counts finished steps, from 0 before the first to 13 after the last, hence 14
        // reports.
        for (size_t k = 0; k < reports.size(); ++k) {
            EXPECT_EQ(reports[k].done, (int32)k);
            EXPECT_EQ(reports[k].total, c.total);
        }
    }
}

TEST(FilterRun, AbortFreesEverything) {
    for (int32 after : {0, 30}) {
        RunFixture fx;
        fx.UseSettings();
        HostOptions options;
        options.abortAfterChecks = after;
        options.bufferAllocationsAllowed = 3;  // some buffers from each source
        HostImage image = MakeImage(20, 10, 3);
        EXPECT_EQ(RunHostFilter(fx.session, image, options, nullptr), 1) << after;
        EXPECT_EQ(HostBuffersInUse(fx.session), 0);
        EXPECT_EQ(OwnMemoryBlocksInUse(), 0);
        EXPECT_TRUE(fx.WindowsEmpty());
        FilterGlobals* g = fx.Globals();
        // The counters above show only that the memory went back. The entries must be cleared as
        // well, or the globals would keep pointers to freed memory.
        for (const RunBuffer& b : g->buffers) {
            EXPECT_EQ(b.data, nullptr);
            EXPECT_EQ(b.id, nullptr);
        }
    }
}

TEST(FilterRun, AdvanceStateErrorIsPassedOn) {
    struct Case {
        int32 failAt;
        int16 code;
    };
    // Negative and positive codes alike must come back unchanged as the result of the run, with
    // failAt 0 and with failAt 7.
    std::vector<Case> cases = {{0, -25}, {0, 17}, {7, -30000}};
    for (const Case& c : cases) {
        RunFixture fx;
        fx.UseSettings();
        HostOptions options;
        options.failAdvanceStateAt = c.failAt;
        options.advanceStateError = c.code;
        HostImage image = MakeImage(20, 10, 3);
        EXPECT_EQ(RunHostFilter(fx.session, image, options, nullptr), c.code) << c.failAt;
        // The host calls no more after an error, so nothing may stay behind.
        EXPECT_EQ(HostBuffersInUse(fx.session), 0);
        EXPECT_EQ(OwnMemoryBlocksInUse(), 0);
        EXPECT_TRUE(fx.WindowsEmpty());
    }
}

TEST(FilterRun, RefusedHostBuffersComeFromOwnMemory) {
    for (int32 allowed : {0, 2, 6}) {
        RunFixture fx;
        fx.UseSettings();
        std::vector<int> sources;
        HostOptions options;
        options.bufferAllocationsAllowed = allowed;
        options.onExchange = [&]() {
            // The buffers are looked at on the first exchange only; by then all of them must have
            // memory.
            if (!sources.empty()) return;
            for (const RunBuffer& b : fx.Globals()->buffers) {
                EXPECT_NE(b.data, nullptr);
                sources.push_back(b.fromHost);
            }
        };
        HostImage image = MakeImage(20, 10, 3);
        EXPECT_EQ(RunHostFilter(fx.session, image, options, nullptr), noErr) << allowed;
        // This guards the indexing below, and also fails if no exchange took place.
        ASSERT_EQ(sources.size(), (size_t)kRunBufferCount);
        // Host grants go to the buffers in index order: with 2 allowed, buffers 0 and 1 have
        // fromHost set and the rest do not.
        for (int i = 0; i < kRunBufferCount; ++i)
            EXPECT_EQ(sources[i], i < allowed ? 1 : 0) << allowed << " " << i;
        EXPECT_EQ(HostBuffersInUse(fx.session), 0);
        EXPECT_EQ(OwnMemoryBlocksInUse(), 0);
    }
}

TEST(FilterRun, MissingBuffersEndTheStart) {
    // Neither source: one of the first four missing gives 3 without a
    // message; a missing pixel buffer gives 1 after the memory report.
    struct Case {
        int32 ownAllowed;
        int16 result;
    };
    // As the host refuses every buffer, ownAllowed is also the index of the first buffer left
    // without memory: 3 is still among the first four, 4 and 5 are past them.
    for (const Case c : {Case{0, 3}, Case{3, 3}, Case{4, 1}, Case{5, 1}}) {
        RunFixture fx;
        fx.UseSettings();
        HostOptions options;
        options.bufferAllocationsAllowed = 0;
        HostImage image = MakeImage(20, 10, 3);
        ASSERT_EQ(PrepareHostRecord(fx.session, image, options), noErr);
        ASSERT_EQ(CallHostSelector(fx.session, filterSelectorPrepare), noErr);
        // The allowance belongs to no session, so it is set only around the start. EXPECT_EQ goes
        // on after a failure, so the reset to -1 is reached either way and later tests are not
        // limited.
        SetOwnMemoryAllowance(c.ownAllowed);
        EXPECT_EQ(CallHostSelector(fx.session, filterSelectorStart), c.result) << c.ownAllowed;
        SetOwnMemoryAllowance(-1);
        EXPECT_EQ(HostBuffersInUse(fx.session), 0);
        EXPECT_EQ(OwnMemoryBlocksInUse(), 0);
        EXPECT_TRUE(fx.WindowsEmpty());
        EXPECT_TRUE(HostExchanges(fx.session).empty());
    }
}

TEST(FilterRun, HostWithoutAdvanceStateRunsTheSamePasses) {
    std::vector<uint8> mask(30 * 12, 255);
    // The width of 30 divides by 5, so the zeros form whole unselected columns: 0, 5, 10 and so
    // on.
    for (size_t i = 0; i < mask.size(); i += 5) mask[i] = 0;
    std::vector<HostExchange> windows[2];
    std::vector<HostProgressReport> progress[2];
    HostImage out[2];
    for (int mode = 0; mode < 2; ++mode) {
        RunFixture fx;
        fx.UseSettings();
        HostOptions options;
        // Mode 0 offers AdvanceState and mode 1 withholds it. All else is equal, so a difference
        // found below comes from the way the windows are fetched.
        options.offerAdvanceState = mode == 0;
        options.mask = mask.data();
        options.filterRect = Rect{1, 2, 11, 28};
        HostImage image = MakeImage(30, 12, 3);
        ASSERT_EQ(RunHostFilter(fx.session, image, options, &out[mode]), noErr);
        windows[mode] = HostExchanges(fx.session);
        progress[mode] = HostProgressReports(fx.session);
        EXPECT_EQ(HostBuffersInUse(fx.session), 0);
        EXPECT_TRUE(fx.WindowsEmpty());
    }
    ASSERT_EQ(windows[0].size(), windows[1].size());
    for (size_t k = 0; k < windows[0].size(); ++k) {
        EXPECT_TRUE(SameRect(windows[0][k].inRect, windows[1][k].inRect)) << k;
        EXPECT_TRUE(SameRect(windows[0][k].outRect, windows[1][k].outRect)) << k;
        EXPECT_TRUE(SameRect(windows[0][k].maskRect, windows[1][k].maskRect)) << k;
        // Shows that mode 1 really went the other way; without this, equal windows would prove
        // little.
        EXPECT_FALSE(windows[1][k].byAdvanceState);
    }
    ASSERT_EQ(progress[0].size(), progress[1].size());
    for (size_t k = 0; k < progress[0].size(); ++k) EXPECT_EQ(progress[0][k].done, progress[1][k].done);
    EXPECT_EQ(out[0].pixels, out[1].pixels);
}

}  // namespace
