// Texture relief: the texture step, the column table, bicubic weights, the
// depth of the relief and coordinates that 32 bits could not hold.
#include <gtest/gtest.h>

#include <vector>

#include "surface/texture_relief.h"
#include "texture_fixture.h"

namespace {

// A planned render of W x H pixels with a texture of constant or given texels.
struct ReliefFixture : TextureFixture {
    std::vector<int32> columns;
    std::vector<int16> field;
    std::vector<uint8> texels;

    ReliefFixture(int32 W, int32 H) {
        g->renderWidth = W;
        g->renderHeight = H;
        g->fieldStride = W + 2;
        g->fieldRows = H + 2;
        g->columnEntries = (W + 4 > 3 * W + 2184) ? W + 4 : 3 * W + 2184;
        g->textureColumnsStart = W + 2178;
        columns.assign(g->columnEntries, 0);
        field.assign((size_t)(W + 2) * (H + 2), 1000);
        texels.assign(65536, 255);
        g->buffers[kColumnBuffer].data = columns.data();
        g->buffers[kHeightFieldBuffer].data = field.data();
        g->buffers[kTextureBuffer].data = texels.data();
        settings.textureCanvas = (intptr_t)NewCanvas(256, 256);
        settings.texturePassOn = 1;
        settings.texturePreset = 6;
    }
    int32 Entry(int32 c, int32 k) { return columns[g->textureColumnsStart + 2 * c + k]; }
    int32 X0(int32 c) { return Entry(c, 0) & 255; }
    int16 Cell(int32 j, int32 c) { return field[(size_t)j * g->fieldStride + c]; }
    void Relief() {
        BuildTextureColumns(g);
        for (int32 j = 0; j <= g->renderHeight; ++j) TextureRow(g, j);
    }
};

TEST(TextureRelief, TextureStepFollowsScale) {
    const struct {
        int32 scale, step;
    } cases[] = {{0, 1600}, {55, 110}, {100, 12}, {50, 141}, {1000, 1}, {158, 1}, {-1000, 2147483647}};
    for (const auto& c : cases) {
        TextureFixture f;
        f.settings.textureScale = c.scale;
        EXPECT_EQ(ComputeTextureStep(f.g), c.step) << c.scale;
        EXPECT_EQ(f.g->textureStep, c.step) << c.scale;
    }
}

TEST(TextureRelief, BicubicWeights) {
    for (int32 t = 0; t < 128; ++t) {
        EXPECT_EQ(Bicubic(t, 255, 255, 255, 255), 64 * 255) << t;
        EXPECT_EQ(Bicubic(t, 0, 0, 0, 0), 0) << t;
    }
    EXPECT_EQ(Bicubic(0, 9, 100, 7, 3), 6400);  // t = 0 is p1
    // Halfway the Catmull-Rom weights are -1/16, 9/16, 9/16, -1/16.
    EXPECT_EQ(Bicubic(64, 0, 128, 0, 0), 64 * 72);
    EXPECT_EQ(Bicubic(64, 0, 0, 128, 0), 64 * 72);
    EXPECT_EQ(Bicubic(64, 128, 0, 0, 0), -64 * 8);
    EXPECT_EQ(Bicubic(64, 0, 0, 0, 128), -64 * 8);
}

TEST(TextureRelief, DepthAndSignOfTheRelief) {
    const struct {
        int32 amount, scale, change;
    } cases[] = {{0, 55, 0}, {50, 55, 668}, {-50, 55, -668}, {100, 100, 2 * (1044480 * 400 / 65536)}};
    for (const auto& c : cases) {
        ReliefFixture f(7, 5);
        f.settings.textureAmount = c.amount;
        f.settings.textureScale = c.scale;
        f.Relief();
        for (int32 j = 0; j <= 5; ++j) {
            for (int32 c2 = 0; c2 <= 7; ++c2) ASSERT_EQ(f.Cell(j, c2), 1000 + c.change) << c.amount;
            EXPECT_EQ(f.Cell(j, 8), 1000);  // column W + 1 gets no relief
        }
        EXPECT_EQ(f.Cell(6, 0), 1000);  // row H + 1 neither
    }
}

TEST(TextureRelief, SwitchedOff) {
    for (int k = 0; k < 3; ++k) {
        ReliefFixture f(4, 4);
        if (k == 0) f.settings.texturePreset = 1;
        if (k == 1) f.settings.texturePassOn = 0;
        if (k == 2) f.g->buffers[kTextureBuffer].data = nullptr;
        f.Relief();
        for (int16 v : f.field) ASSERT_EQ(v, 1000) << k;
    }
}

TEST(TextureRelief, ColumnTableWrapsNarrowTextures) {
    ReliefFixture f(3, 1);
    f.settings.textureWidth = 3;
    f.settings.textureScale = 55;  // 1.1 texels per pixel
    f.Relief();
    EXPECT_EQ(f.Entry(0, 0), 0 | (1 << 8));
    EXPECT_EQ(f.Entry(0, 1), 2 | (0 << 8));
    // Column 3: x = 3 * 128 * 110 / 100 = 422, texel 3 wraps to 0.
    EXPECT_EQ(f.Entry(3, 0), 0 | (1 << 8));
}

// Offsets below zero (from a settings file) wrap into the texture: offset
// -1 samples exactly what offset size - 1 samples.
TEST(TextureRelief, NegativeOffsetsWrap) {
    ReliefFixture a(40, 30), b(40, 30);
    for (ReliefFixture* f : {&a, &b}) {
        for (int i = 0; i < 65536; ++i) f->texels[i] = (uint8)(i * 37 + (i >> 8) * 11);
        f->settings.textureWidth = 200;
        f->settings.textureHeight = 240;
        f->settings.textureScale = 30;
    }
    a.settings.textureOffsetX = -1;
    a.settings.textureOffsetY = -1;
    b.settings.textureOffsetX = 199;
    b.settings.textureOffsetY = 239;
    a.Relief();
    b.Relief();
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_EQ(a.field, b.field);
    EXPECT_EQ(a.X0(0), 199);
}

// Sizes outside 1..256 (from a settings file) act as the nearest valid size.
TEST(TextureRelief, SizesOutsideTheCanvas) {
    const struct { int32 stored, used; } cases[] = {{0, 1}, {-5, 1}, {300, 256}, {100000, 256}};
    for (const auto& c : cases) {
        ReliefFixture a(20, 20), b(20, 20);
        for (ReliefFixture* f : {&a, &b}) {
            for (int i = 0; i < 65536; ++i) f->texels[i] = (uint8)(i * 13);
            f->settings.textureScale = 0;
        }
        a.settings.textureWidth = a.settings.textureHeight = c.stored;
        b.settings.textureWidth = b.settings.textureHeight = c.used;
        a.Relief();
        b.Relief();
        EXPECT_EQ(a.field, b.field) << c.stored;
    }
}

// At scale 0 one pixel is 16 texels: column 20000 lies at 2^32 / 2^7 texels
// and beyond, where 32-bit products would wrap.
TEST(TextureRelief, WideImagesDoNotWrap) {
    ReliefFixture f(32767, 0);
    f.settings.textureScale = 0;
    f.settings.textureWidth = 255;
    f.Relief();
    for (int32 c : {0, 1, 10485, 10486, 20000, 32767}) {
        EXPECT_EQ(f.X0(c), (int32)(((int64_t)c * 16) % 255)) << c;
    }
    // Rows: row j reads texel row 16 j mod 255, so row 20000 reads row 230,
    // as row 110 does.
    ReliefFixture r(1, 20000);
    for (int i = 0; i < 65536; ++i) r.texels[i] = (uint8)((i >> 8) * 3);
    r.settings.textureScale = 0;
    r.settings.textureHeight = 255;
    r.Relief();
    EXPECT_EQ(r.Cell(20000, 0), r.Cell(110, 0));
    EXPECT_NE(r.Cell(110, 0), r.Cell(111, 0));
}

}  // namespace
