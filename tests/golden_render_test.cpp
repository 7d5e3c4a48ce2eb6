// Golden renders through the module's entry point: every case of the table
// must give the recorded bytes. Set LUSTRATA_UPDATE_GOLDEN=1 to record anew.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>

#include "golden/golden_runner.h"
#include "filter/entry.h"
#include "platform/clock.h"
#include "platform/remembered_store.h"

namespace {

const char* DigestPath() {
    return LUSTRATA_TEST_DATA "/golden_renders.txt";
}

// The private store stands for the remembered paths of earlier runs.
void RememberInPrivateStore(const char* valueName, const char* path) {
    SetPrivateStoreValue(valueName, path != nullptr ? path : "");
}

// Renders split among threads only where no byte can depend on it: every
// count gives the recorded bytes (recording uses one thread).
const char* const kThreadCounts[] = {"1", "2", "3", "16"};

TEST(GoldenRenders, MatchRecordedBytes) {
    // Renders never depend on pictures remembered by earlier interactive runs.
    UsePrivateStore(true);
    std::vector<std::pair<std::string, std::string>> recorded;
    ReadGoldenDigests(DigestPath(), &recorded);
    std::map<std::string, std::string> expected(recorded.begin(), recorded.end());
    const bool update = getenv("LUSTRATA_UPDATE_GOLDEN") != nullptr;
    std::vector<std::pair<std::string, std::string>> actual;
    for (const char* threads : kThreadCounts) {
        setenv("LUSTRATA_THREADS", threads, 1);
        for (const GoldenCase& c : GoldenCases()) {
            FixClock(c.seed);
            HostImage out;
            UsePrivateStore(false);  // forget the pictures of the case before
            UsePrivateStore(true);
            ASSERT_EQ(RenderGoldenCase(ENTRYPOINT, c, LUSTRATA_TEST_DATA "/pictures/", RememberInPrivateStore,
                                       &out),
                      0)
                << c.name;
            ASSERT_EQ(out.pixels.size(), (size_t)c.width * c.height * c.planes) << c.name;
            const std::string digest = DigestHex(out.pixels);
            if (update && threads == kThreadCounts[0]) {
                actual.push_back({c.name, digest});
                expected[c.name] = digest;
            }
            EXPECT_EQ(digest, expected[c.name]) << c.name << ", " << threads << " threads";
        }
    }
    unsetenv("LUSTRATA_THREADS");
    UnfixClock();
    if (update) {
        ASSERT_TRUE(WriteGoldenDigests(DigestPath(), actual));
    }
}

}  // namespace
