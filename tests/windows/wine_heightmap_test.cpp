// The golden height fields computed by the Windows build of the module's
// surface passes: the same cells as the native build recorded.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>

#include "golden/golden_cases.h"
#include "golden/heightmap_cases.h"
#include "hostlib/height_field.h"
#include "platform/clock.h"
#include "platform/remembered_store.h"

namespace {

TEST(WineGoldenHeightmaps, MatchTheNativeDigests) {
    UsePrivateStore(true);
    std::vector<std::pair<std::string, std::string>> recorded;
    ASSERT_TRUE(ReadGoldenDigests(LUSTRATA_TEST_DATA "/golden_heightmaps.txt", &recorded));
    std::map<std::string, std::string> expected(recorded.begin(), recorded.end());
    // Every thread count gives the recorded bytes.
    for (const char* threads : {"1", "2", "3", "16"}) {
        SetEnvironmentVariableA("LUSTRATA_THREADS", threads);
        for (const HeightmapCase& c : HeightmapCases()) {
            FilterSettings s;
            MakeHeightmapSettings(c, &s);
            std::vector<int16_t> cells;
            std::string error;
            FixClock(c.seed);
            ASSERT_TRUE(
                ComputeHeightField(c.width, c.height, 3, s, MakeHeightmapMask(c), nullptr, &cells, &error))
                << c.name << ": " << error;
            EXPECT_EQ(DigestHex(HeightCellBytes(cells)), expected[c.name])
                << c.name << ", " << threads << " threads";
        }
    }
    SetEnvironmentVariableA("LUSTRATA_THREADS", nullptr);
    UnfixClock();
}

}  // namespace
