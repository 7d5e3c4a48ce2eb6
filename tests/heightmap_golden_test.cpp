// Golden height fields: every case of the table must give the recorded
// cells. Set LUSTRATA_UPDATE_GOLDEN=1 to record anew.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "golden/golden_cases.h"
#include "golden/heightmap_cases.h"
#include "heightmap_command.h"
#include "platform/clock.h"
#include "platform/remembered_store.h"

#include <stb/stb_image.h>

namespace {

const char* DigestPath() {
    return LUSTRATA_TEST_DATA "/golden_heightmaps.txt";
}

// The field is split among threads only where no cell can depend on it:
// every count gives the recorded cells (recording uses one thread).
const char* const kThreadCounts[] = {"1", "2", "3", "16"};

TEST(GoldenHeightmaps, MatchRecordedCells) {
    // The texture canvas must not come from a picture an earlier run chose.
    UsePrivateStore(true);
    std::vector<std::pair<std::string, std::string>> recorded;
    ReadGoldenDigests(DigestPath(), &recorded);
    std::map<std::string, std::string> expected(recorded.begin(), recorded.end());
    const bool update = getenv("LUSTRATA_UPDATE_GOLDEN") != nullptr;
    if (!update) {
        ASSERT_EQ(recorded.size(), HeightmapCases().size()) << "record with LUSTRATA_UPDATE_GOLDEN=1";
    }
    std::vector<std::pair<std::string, std::string>> actual;
    for (const char* threads : kThreadCounts) {
        setenv("LUSTRATA_THREADS", threads, 1);
        for (const HeightmapCase& c : HeightmapCases()) {
            Picture picture;
            picture.width = c.width;
            picture.height = c.height;
            picture.planes = 3;
            picture.pixels.assign((size_t)c.width * c.height * 3, 128);
            FilterSettings s;
            MakeHeightmapSettings(c, &s);
            std::vector<int16_t> cells;
            std::string error;
            FixClock(c.seed);
            ASSERT_TRUE(ComputeHeightField(picture, s, MakeHeightmapMask(c), &cells, &error))
                << c.name << ": " << error;
            ASSERT_EQ(cells.size(), (size_t)(c.width + 2) * (c.height + 2)) << c.name;
            const std::string digest = DigestHex(HeightCellBytes(cells));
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

// The command writes the same cells as the function the table is held to.
TEST(GoldenHeightmaps, CommandWritesTheComputedCells) {
    const HeightmapCase& c = HeightmapCases()[0];
    const std::string dir = ::testing::TempDir();
    const std::string mask = dir + "heightmap-golden-mask.pgm", in = dir + "heightmap-golden-in.pgm",
                      out = dir + "heightmap-golden-out.png";
    std::vector<uint8> m = MakeHeightmapMask(c);
    for (const auto& [path, bytes] : {std::pair{mask, m}, std::pair{in, std::vector<uint8>(m.size(), 128)}}) {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fprintf(f, "P5 %d %d 255\n", (int)c.width, (int)c.height);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    const std::string command =
        std::string("'") + LUSTRATA_CLI + "' heightmap '" + in + "' '" + out + "' --mask '" + mask +
        "' --raw --seed " + std::to_string(c.seed) + " --set shape=" + std::to_string(c.shape) +
        " --set radius=" + std::to_string(c.radius) + " --set height=" + std::to_string(c.surfaceHeight) +
        " --set texturePreset=" + std::to_string(c.texturePreset);
    ASSERT_EQ(system(command.c_str()), 0) << command;
    // The PNG's samples are cell + 32768, big-endian, one filter byte per row:
    // decode through the same path the other tests trust.
    Picture picture;
    picture.width = c.width;
    picture.height = c.height;
    picture.planes = 1;
    picture.pixels.assign(m.size(), 128);
    FilterSettings s;
    MakeHeightmapSettings(c, &s);
    std::vector<int16_t> cells;
    std::string error;
    UsePrivateStore(true);
    FixClock(c.seed);
    ASSERT_TRUE(ComputeHeightField(picture, s, m, &cells, &error)) << error;
    UnfixClock();
    std::vector<uint16_t> samples(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) samples[i] = (uint16_t)(cells[i] + 32768);
    // Compared as decoded samples: the PNG's compression may change.
    int w = 0, h = 0, n = 0;
    stbi_us* written = stbi_load_16(out.c_str(), &w, &h, &n, 0);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(w, c.width + 2);
    EXPECT_EQ(h, c.height + 2);
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), written));
    stbi_image_free(written);
    for (const std::string& p : {mask, in, out}) unlink(p.c_str());
}

}  // namespace
