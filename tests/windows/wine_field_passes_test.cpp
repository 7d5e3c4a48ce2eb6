// The split field passes of the Windows build's code: every band count
// gives the cells of the row-by-row passes, at 1, 2, 3 and 16 threads.
#include <gtest/gtest.h>
#include <windows.h>

#include "field_passes_check.h"

namespace {

void SetThreadsForTest(const char* count) {
    SetEnvironmentVariableA("LUSTRATA_THREADS", count);
}

TEST(WineFieldPasses, SplitPassesGiveTheRowByRowCells) {
    CheckSplitFieldPasses(SetThreadsForTest);
}

}  // namespace
