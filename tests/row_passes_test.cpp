// The row-pass machine stepped on its own: pass order, row directions, the
// flags that tell the driver what the next step needs, progress and abort.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/globals.h"
#include "core/handles.h"
#include "core/settings.h"
#include "surface/row_passes.h"

namespace {

struct Step {
    int32 pass, row;
    uint8 internalPass, maskOnly;
    bool operator==(const Step& o) const {
        return pass == o.pass && row == o.row && internalPass == o.internalPass && maskOnly == o.maskOnly;
    }
};

std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << "(" << s.pass << "," << s.row << "," << (int)s.internalPass << "," << (int)s.maskOnly << ")";
}

// A bare global block over a small rectangle, without working buffers (the
// passes then leave the field alone), with a record whose progress and abort
// procedures observe the machine.
struct Machine {
    std::unique_ptr<FilterGlobals> g{new FilterGlobals{}};
    FilterRecord record{};
    int16 result = 0;
    Handle settings = nullptr;
    std::vector<uint8> row = std::vector<uint8>(64 * 3);

    static Machine* current;
    std::vector<Step> steps;
    std::vector<std::pair<int32, int32>> progress;
    int32 abortAt = -1;
    int32 checks = 0;

    explicit Machine(int32 height, uint8 surfacePasses = 1) {
        current = this;
        settings = OwnNewHandle((int32)sizeof(FilterSettings));
        SetDefaultSettings((FilterSettings*)*settings);
        record.parameters = settings;
        record.planes = 3;
        record.filterRect = Rect{0, 0, (int16)height, 8};
        record.inData = row.data();
        record.outData = row.data();
        record.progressProc = [](int32 done, int32 total) {
            Machine* m = current;
            m->progress.emplace_back(done, total);
            // A report comes before every step, and once more when the
            // machine has finished.
            if (m->g->running)
                m->steps.push_back(Step{m->g->passState, m->g->nextRow, m->g->internalPass, m->g->maskOnly});
        };
        record.abortProc = []() -> Boolean {
            Machine* m = current;
            return (Boolean)(m->abortAt >= 0 && m->checks++ >= m->abortAt);
        };
        g->result = &result;
        g->filterRecord = &record;
        g->renderWidth = 8;
        g->renderHeight = height;
        g->lastColumn = 7;
        g->lastRow = height - 1;
        g->surfacePassesEnabled = surfacePasses;
        g->progressTotal = 1234;
    }
    ~Machine() {
        OwnDisposeHandle(settings);
        current = nullptr;
    }

    void Run() {
        ResetRowPasses(g.get());
        g->maskOnly = 1;
        for (int guard = 0; g->running && result == 0 && guard < 10000; ++guard) StepRowPasses(g.get());
    }
};
Machine* Machine::current = nullptr;

// Every step in order, with the flags as the step finds them.
std::vector<Step> ExpectedSteps(int32 h) {
    std::vector<Step> s;
    for (int32 r = -1; r <= h; ++r) s.push_back({0, r, 0, 1});
    for (int32 r = 0; r <= h + 1; ++r) s.push_back({1, r, 0, 1});
    for (int32 r = 0; r <= h; ++r) s.push_back({70, r, 1, 1});
    for (int32 r = h; r >= 0; --r) s.push_back({2, r, 1, 0});
    for (int32 r = 0; r <= h; ++r) s.push_back({4, r, 1, 0});
    for (int32 r = 0; r < h; ++r) s.push_back({5, r, 0, 0});
    return s;
}

TEST(RowPasses, PassesRunInOrderOverTheirRows) {
    for (int32 h : {1, 2, 7}) {
        Machine m(h);
        m.Run();
        EXPECT_EQ(m.result, 0);
        EXPECT_EQ(m.steps, ExpectedSteps(h)) << "H = " << h;
        EXPECT_EQ((int32)m.steps.size(), 6 * h + 7);
        // One report before every step, and the last step reported done.
        ASSERT_EQ(m.progress.size(), m.steps.size() + 1);
        for (size_t k = 0; k < m.progress.size(); ++k) {
            EXPECT_EQ(m.progress[k].first, (int32)k);
            EXPECT_EQ(m.progress[k].second, 1234);
        }
        // Finished: stays so, at row 0, nothing internal.
        EXPECT_EQ(m.g->running, 0);
        EXPECT_EQ(m.g->nextRow, 0);
        EXPECT_EQ(m.g->internalPass, 0);
        EXPECT_EQ(m.g->progressDone, 6 * h + 7);
        EXPECT_EQ(m.g->currentRow, h - 1);
    }
}

TEST(RowPasses, WithoutSurfacePassesShadingComesFirst) {
    Machine m(3, 0);
    m.Run();
    const std::vector<Step> want = {{5, 0, 0, 1}, {5, 1, 0, 1}, {5, 2, 0, 1}};
    EXPECT_EQ(m.steps, want);
}

TEST(RowPasses, AbortStopsWhereTheMachineIs) {
    Machine m(5);
    m.abortAt = 2;  // the third step's check
    m.Run();
    EXPECT_EQ(m.result, 1);
    EXPECT_EQ(m.steps.size(), 3u);
    EXPECT_EQ(m.g->passState, 0);
    EXPECT_EQ(m.g->nextRow, 2);
    EXPECT_EQ(m.g->running, 1);
}

TEST(RowPasses, PreviewModeReportsNothingAndIgnoresAbort) {
    Machine m(2);
    ((FilterSettings*)*m.settings)->previewMode = 1;
    m.abortAt = 0;
    m.Run();
    EXPECT_EQ(m.result, 0);
    EXPECT_TRUE(m.progress.empty());
    EXPECT_EQ(m.g->running, 0);
    EXPECT_EQ(m.g->progressDone, 6 * 2 + 7);
}

}  // namespace
