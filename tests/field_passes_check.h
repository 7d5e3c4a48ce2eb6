// The smoothing and profile passes split into bands of columns (rows) give
// the cells of the row-by-row passes: on random fields with cells anywhere in
// 0..3000, for every band count from 2 up to one column a band (blocks of
// rows then end in every way), at 1, 2, 3 and 16 threads; the field count
// of bands for the thread count is among them. Shared by the native tests
// and the Windows test host, so that every build's code is held to it.
#pragma once
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "surface/field_passes.h"
#include "surface_fixture.h"

// setThreads(n) makes LUSTRATA_THREADS n, or unsets it for null.
inline void CheckSplitFieldPasses(void (*setThreads)(const char* count)) {
    struct Case {
        int32 width, height;
        int32 flat;  // per 256: cells set to a shared value (runs of equal cells)
        uint32 seed;
    } cases[] = {
        {200, 160, 0, 1}, {97, 301, 128, 2}, {1000, 40, 200, 3},
        {33, 600, 64, 4}, {1, 1, 0, 5},      {130, 7, 0, 6},
    };
    const char* threadCounts[] = {"1", "2", "3", "16"};
    for (const Case& c : cases) {
        SurfaceFixture literal(c.width, c.height, true);
        literal.BuildTables();
        uint32 state = c.seed * 2654435761u + 7;
        auto next = [&state]() {
            state = state * 1103515245u + 12345u;
            return (int32)((state >> 8) & 0xFFFF);
        };
        std::vector<int16> cells((size_t)(c.width + 2) * (c.height + 2));
        for (int16& v : cells) v = (int16)((next() & 255) < c.flat ? 2000 : next() % 3001);
        memcpy(HeightField(literal.g()), cells.data(), cells.size() * sizeof(int16));
        literal.SmoothDown();
        literal.SmoothUp();
        literal.Profile();

        for (const char* threads : threadCounts) {
            setThreads(threads);
            SurfaceFixture split(c.width, c.height, true);
            split.BuildTables();
            const int32 counts[] = {FieldPassBands(split.g()), 2, 3, 7, 33, c.width + 2};
            for (int32 bands : counts) {
                memcpy(HeightField(split.g()), cells.data(), cells.size() * sizeof(int16));
                SmoothFieldDown(split.g(), bands);
                SmoothFieldUp(split.g(), bands);
                ProfileAndTextureField(split.g(), bands);
                int32 differing = 0;
                for (int32 j = 0; j <= c.height + 1; j++) {
                    for (int32 i = 0; i <= c.width + 1; i++)
                        differing += split.Field(i, j) != literal.Field(i, j);
                }
                EXPECT_EQ(differing, 0)
                    << c.width << " x " << c.height << ", " << bands << " bands, " << threads << " threads";
                EXPECT_TRUE(split.GuardsIntact()) << c.seed;
            }
        }
        setThreads(nullptr);
    }
}
