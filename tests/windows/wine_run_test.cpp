// The filter run through the built module: the same steps, windows and
// result codes as the native build gives.
#include <gtest/gtest.h>

#include <string.h>

#include "golden/golden_runner.h"
#include "plugin_loader.h"

namespace {

// Loads the built module for each test, runs small flat grey RGB images through it in a simulated
// host, and checks the result code, the progress reports and the buffers still held. The fixture
// owns the loaded plugin, and Run builds settings, image and session around its entry point. Run
// hands the session back through its last argument, so a test can query it after the run and must
// then delete it.
struct ModuleRun : ::testing::Test {
    LoadedPlugin plugin;
    void SetUp() override {
        std::string error;
        // A fatal failure here skips the test body, but googletest still calls TearDown.
        ASSERT_TRUE(LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) << error;
    }
    void TearDown() override { UnloadPlugin(&plugin); }

    // Runs a width x height RGB image with the default look (texture preset
    // as given) and returns the result code.
    int16 Run(int32 width, int32 height, int32 texturePreset, const HostOptions& options,
              HostSession** keep) {
        FilterSettings settings;
        // Zeroed first because the whole struct is handed over by size, so bytes the defaults
        // leave alone are still known.
        memset(&settings, 0, sizeof settings);
        SetDefaultSettings(&settings);
        settings.texturePreset = texturePreset;
        HostImage in;
        in.width = width;
        in.height = height;
        in.planes = 3;
        // The cast widens the product before it is multiplied out: 8 x 1 gives 24 bytes, each 128.
        in.pixels.assign((size_t)width * height * 3, 128);
        HostSession* session = NewHostSession(plugin.entry);
        SetHostParameters(session, &settings, (int32)sizeof settings);
        HostImage out;
        int16 result = RunHostFilter(session, in, options, &out);
        *keep = session;
        return result;
    }
};

TEST_F(ModuleRun, OneRowTakesThirteenStepsAndEndsAtTheTotal) {
    struct Case {
        int32 texturePreset;
        int32 total;
    } cases[] = {{6, 13}, {1, 13}};
    for (const Case& c : cases) {
        HostSession* session = nullptr;
        HostOptions options;
        EXPECT_EQ(Run(8, 1, c.texturePreset, options, &session), 0);
        const std::vector<HostProgressReport>& reports = HostProgressReports(session);
        // One more report than the thirteen steps, for both presets.
        ASSERT_EQ(reports.size(), 14u) << c.texturePreset;
        EXPECT_EQ(reports.back().done, 13);
        EXPECT_EQ(reports.back().total, c.total);
        EXPECT_EQ(HostBuffersInUse(session), 0);
        DeleteHostSession(session);
    }
}

TEST_F(ModuleRun, ResultCodesOfTheFailurePaths) {
    struct Case {
        const char* name;
        int32 abortAfterChecks;
        int32 failAdvanceStateAt;
        int32 bufferAllocationsAllowed;
        bool offerAdvanceState;
        // In the three number columns -1 injects no failure, as the plain run shows, while 0
        // buffer allocations means every request is refused. Refused buffers and a missing
        // advanceState must still end in 0.
        int16 expected;
    } cases[] = {
        {"plain run", -1, -1, -1, true, 0},          {"user abort", 3, -1, -1, true, 1},
        {"advanceState error", -1, 2, -1, true, -1}, {"host refuses buffers", -1, -1, 0, true, 0},
        {"no advanceState", -1, -1, -1, false, 0},
    };
    for (const Case& c : cases) {
        HostOptions options;
        options.abortAfterChecks = c.abortAfterChecks;
        options.failAdvanceStateAt = c.failAdvanceStateAt;
        options.bufferAllocationsAllowed = c.bufferAllocationsAllowed;
        options.offerAdvanceState = c.offerAdvanceState;
        HostSession* session = nullptr;
        EXPECT_EQ(Run(16, 12, 1, options, &session), c.expected) << c.name;
        // Checked before the session goes, and after aborted and failed runs too.
        EXPECT_EQ(HostBuffersInUse(session), 0) << c.name;
        DeleteHostSession(session);
    }
}

}  // namespace
