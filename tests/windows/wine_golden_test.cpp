// The golden renders through the built module, as a host loads it: every case
// must give the digest the native build recorded, byte for byte.
#include <gtest/gtest.h>

#include <map>

#include "golden/golden_runner.h"
#include "plugin_loader.h"

namespace {

typedef void(PI_CALL* FixClockProc)(uint32 seconds);

TEST(WineGoldenRenders, MatchTheNativeDigests) {
    LoadedPlugin plugin;
    std::string error;
    ASSERT_TRUE(LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) << error;
    FixClockProc fixClock = (FixClockProc)(void*)GetProcAddress(plugin.module, "LustrataFixClock");
    ASSERT_NE(fixClock, nullptr);

    std::vector<std::pair<std::string, std::string>> recorded;
    ASSERT_TRUE(ReadGoldenDigests(LUSTRATA_TEST_DATA "/golden_renders.txt", &recorded));
    std::map<std::string, std::string> expected(recorded.begin(), recorded.end());
    for (const GoldenCase& c : GoldenCases()) {
        fixClock(c.seed);
        HostImage out;
        ASSERT_EQ(RenderGoldenCase(plugin.entry, c, &out), 0) << c.name;
        EXPECT_EQ(DigestHex(out.pixels), expected[c.name]) << c.name;
    }
    UnloadPlugin(&plugin);
}

}  // namespace
