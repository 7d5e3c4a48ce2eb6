// The golden renders through the built module, as a host loads it: every case
// must give the digest the native build recorded, byte for byte.
#include <gtest/gtest.h>

#include <stdio.h>

#include <map>

#include "golden/golden_runner.h"
#include "plugin_loader.h"

namespace {

typedef void(PI_CALL* FixClockProc)(uint32 seconds);

// The module looks for remembered pictures in the registry, machine-wide
// first.
void RememberInRegistry(const char* valueName, const char* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tarnwick\\Lustrata\\2.08f", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    if (path == nullptr) {
        RegDeleteValueA(key, valueName);
    } else {
        char field[260] = {0};
        snprintf(field, sizeof field, "%s", path);
        RegSetValueExA(key, valueName, 0, REG_SZ, (const BYTE*)field, sizeof field);
    }
    RegCloseKey(key);
}

TEST(WineGoldenRenders, MatchTheNativeDigests) {
    LoadedPlugin plugin;
    std::string error;
    ASSERT_TRUE(LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) << error;
    FixClockProc fixClock = (FixClockProc)(void*)GetProcAddress(plugin.module, "LustrataFixClock");
    ASSERT_NE(fixClock, nullptr);

    std::vector<std::pair<std::string, std::string>> recorded;
    ASSERT_TRUE(ReadGoldenDigests(LUSTRATA_TEST_DATA "/golden_renders.txt", &recorded));
    std::map<std::string, std::string> expected(recorded.begin(), recorded.end());
    // Every thread count gives the recorded bytes.
    for (const char* threads : {"1", "2", "3", "16"}) {
        SetEnvironmentVariableA("LUSTRATA_THREADS", threads);
        for (const GoldenCase& c : GoldenCases()) {
            fixClock(c.seed);
            HostImage out;
            ASSERT_EQ(
                RenderGoldenCase(plugin.entry, c, LUSTRATA_TEST_DATA "/pictures/", RememberInRegistry, &out),
                0)
                << c.name;
            EXPECT_EQ(DigestHex(out.pixels), expected[c.name]) << c.name << ", " << threads << " threads";
        }
    }
    SetEnvironmentVariableA("LUSTRATA_THREADS", nullptr);
    UnloadPlugin(&plugin);
}

}  // namespace
