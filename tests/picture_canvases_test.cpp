// The environment and texture canvases: loading, sizing and tiling of
// texture pictures, scaling of environment pictures, turns and the reduced
// copies.
#include <gtest/gtest.h>

#include "picture_test_support.h"
#include "dialog/picture_choices.h"
#include "filter/run_pictures.h"
#include "pictures/canvas.h"
#include "pictures/picture_canvases.h"
#include "platform/file_choosers.h"
#include "platform/remembered_store.h"

namespace {

// Red and green carry the coordinates themselves, so a shifted, mirrored or swapped pixel shows
// up. The casts keep the low 8 bits, which makes red repeat after 256 columns; blue mixes both
// coordinates and wraps much sooner.
RGBPixel Pattern(int32 x, int32 y) {
    return RGBPixel{(uint8)x, (uint8)y, (uint8)(x * 7 + y * 3)};
}

bool Same(RGBPixel a, RGBPixel b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Canvases made with no remembered pictures (a private, empty store).
struct CanvasFixture : SettingsFixture {
    // Refers to the record inside the base, which is built before this member and destroyed after
    // it.
    FilterSettings& s = settings;
    ScratchFolder folder;
    CanvasFixture() {
        // Switching off and on again gives an empty store whatever an earlier test left in it.
        // This has to happen before the canvases are made, because their creation loads the
        // pictures the store remembers.
        UsePrivateStore(false);
        UsePrivateStore(true);
        ClearChooserAnswers();
        MakeTextureCanvas(g);
        MakeEnvironmentCanvas(g);
    }
    ~CanvasFixture() {
        // Runs before the base's destructor deletes g, which DeleteCanvases still needs.
        DeleteCanvases(g);
        UsePrivateStore(false);
    }
    // Looks the canvas up from the handle at each call, so a test sees the canvas the settings
    // name at that moment.
    Canvas* Texture() { return CanvasFromHandle(s.textureCanvas); }
    Canvas* Environment() { return CanvasFromHandle(s.environmentCanvas); }
};

// The caller owns the copy and must pass it to DeleteCanvas. Pixels are three bytes each with no
// padding between rows, so one memcpy takes the whole canvas.
Canvas* CopyOf(const Canvas* c) {
    Canvas* copy = NewCanvas(c->width, c->height);
    memcpy(copy->pixels, c->pixels, (size_t)c->width * (size_t)c->height * 3);
    return copy;
}

TEST(PictureCanvases, CanvasesHaveTheirSizesAndAreDeleted) {
    CanvasFixture f;
    ASSERT_NE(f.Texture(), nullptr);
    ASSERT_NE(f.Environment(), nullptr);
    EXPECT_EQ(f.Texture()->width, 256);
    EXPECT_EQ(f.Texture()->height, 256);
    EXPECT_EQ(f.Environment()->width, 128);
    EXPECT_EQ(f.Environment()->height, 128);
    // Column 127 and row 127 are never written by the reduction.
    for (int k = 0; k < 128; ++k) {
        // The 64-pixel base and its six halvings take 64 + 32 + 16 + 8 + 4 + 2 + 1 = 127 columns,
        // and as many rows, which leaves the last of each black.
        EXPECT_TRUE(Same(GetCanvasPixel(f.Environment(), 127, k), RGBPixel{0, 0, 0}));
        EXPECT_TRUE(Same(GetCanvasPixel(f.Environment(), k, 127), RGBPixel{0, 0, 0}));
    }
    // The fixture's destructor calls this a second time, so it has to accept handles that are
    // already 0.
    DeleteCanvases(f.g);
    EXPECT_EQ(f.s.textureCanvas, 0);
    EXPECT_EQ(f.s.environmentCanvas, 0);
    // With no canvas to draw into, the load reports the same 99 as for a file that can't be read.
    EXPECT_EQ(LoadTexturePicture(f.g, "x.bmp"), 99);
    EXPECT_EQ(LoadEnvironmentPicture(f.g, "x.bmp"), 99);
}

TEST(PictureCanvases, WideTexturePictureIsClippedAt256) {
    CanvasFixture f;
    // Kept because a load overwrites only the part of the canvas the picture covers; the rest is
    // compared with what was there before.
    Canvas* before = CopyOf(f.Texture());
    std::string path = f.folder.Write("wide.bmp", Build24BitFile(300, 200, Pattern));
    f.s.textureChanged = 0;
    EXPECT_EQ(LoadTexturePicture(f.g, path.c_str()), 0);
    EXPECT_EQ(f.s.textureWidth, 256);
    EXPECT_EQ(f.s.textureHeight, 200);
    EXPECT_EQ(f.s.textureChanged, 1);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The 44 columns beyond 256 are dropped. The 56 rows below the picture keep their
            // former pixels and are not filled with a partial copy.
            RGBPixel want = y < 200 ? Pattern(x, y) : GetCanvasPixel(before, x, y);
            ASSERT_TRUE(Same(GetCanvasPixel(f.Texture(), x, y), want)) << x << "," << y;
        }
    DeleteCanvas(before);
}

TEST(PictureCanvases, NarrowTexturePictureIsTiled) {
    CanvasFixture f;
    Canvas* before = CopyOf(f.Texture());
    std::string path = f.folder.Write("narrow.bmp", Build24BitFile(20, 100, Pattern));
    EXPECT_EQ(LoadTexturePicture(f.g, path.c_str()), 0);
    EXPECT_EQ(f.s.textureWidth, 20);
    EXPECT_EQ(f.s.textureHeight, 100);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Starts from the old pixel; the two conditions below then override the areas the load
            // is expected to write. Anything outside them must be untouched.
            RGBPixel want = GetCanvasPixel(before, x, y);
            if (x < 20 && y < 200) want = Pattern(x, y % 100);           // the picture and its copy below
            // Three copies, at columns 20, 40 and 60, extend the picture to 80 columns, the first
            // multiple of 20 that covers 64. They are made in the top 64 rows only.
            if (x >= 20 && x < 80 && y < 64) want = Pattern(x % 20, y);  // copies across
            ASSERT_TRUE(Same(GetCanvasPixel(f.Texture(), x, y), want)) << x << "," << y;
        }
    DeleteCanvas(before);
}

TEST(PictureCanvases, FailedTextureLoadKeepsPixelsAndRepeatsAt64) {
    CanvasFixture f;
    Canvas* before = CopyOf(f.Texture());
    // Set to something other than 64 first, so that the size found after the failed load is seen
    // to come from that load.
    f.s.textureWidth = 256;
    f.s.textureHeight = 256;
    for (const char* path : {"", "/nonexistent/x.bmp"}) {
        EXPECT_EQ(LoadTexturePicture(f.g, path), 99);
        EXPECT_EQ(f.s.textureWidth, 64);
        EXPECT_EQ(f.s.textureHeight, 64);
        EXPECT_EQ(memcmp(f.Texture()->pixels, before->pixels, 256 * 256 * 3), 0);
    }
    DeleteCanvas(before);
}

// Pictures of many sizes and shapes all fill exactly the 64 x 64 base.
TEST(PictureCanvases, EnvironmentPictureOfAnySizeEndsUp64By64) {
    // Between them the sizes enlarge, reduce, keep, and do one thing across and the other down,
    // with the extremes of a single row and a single pixel.
    const int32 sizes[][2] = {{1, 1},     {7, 300},  {64, 64}, {300, 7},
                              {200, 130}, {1000, 1}, {63, 65}, {128, 128}};
    for (const auto& size : sizes) {
        // A new fixture for each size, so pixels left by the previous picture can't hide a part of
        // the base that was not filled.
        CanvasFixture f;
        std::string path = f.folder.Write("flat.bmp", Build24BitFile(size[0], size[1], [](int32, int32) {
                                              return RGBPixel{90, 180, 45};
                                          }));
        f.s.environmentChanged = 0;
        EXPECT_EQ(LoadEnvironmentPicture(f.g, path.c_str()), 0);
        EXPECT_EQ(f.s.environmentChanged, 1);
        // The base and every reduced copy are the flat colour; 127 stays black.
        for (int y = 0; y < 127; ++y)
            for (int x = 0; x < 127; ++x)
                ASSERT_TRUE(Same(GetCanvasPixel(f.Environment(), x, y), RGBPixel{90, 180, 45}))
                    << size[0] << "x" << size[1] << " at " << x << "," << y;
    }
}

TEST(PictureCanvases, EnvironmentScalingAveragesAndInterpolates) {
    CanvasFixture f;
    // A 64 x 64 picture is copied as it is.
    std::string same = f.folder.Write("same.bmp", Build24BitFile(64, 64, Pattern));
    ASSERT_EQ(LoadEnvironmentPicture(f.g, same.c_str()), 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_TRUE(Same(GetCanvasPixel(f.Environment(), x, y), Pattern(x, y)));
    // Halving averages pairs: 128 columns alternating 0 and 200 give 100.
    std::string stripes = f.folder.Write("stripes.bmp", Build24BitFile(128, 64, [](int32 x, int32) {
                                             // Neighbouring columns differ as much as possible
                                             // here, so picking one column of each pair would give
                                             // 0 or 200 and only a true average gives 100.
                                             uint8 v = x % 2 ? 200 : 0;
                                             return RGBPixel{v, v, v};
                                         }));
    ASSERT_EQ(LoadEnvironmentPicture(f.g, stripes.c_str()), 0);
    EXPECT_EQ(GetCanvasPixel(f.Environment(), 10, 10).red, 100);
    // Enlarging two pixels, black and white, gives a smooth ramp.
    std::string two = f.folder.Write("two.bmp", Build24BitFile(2, 1, [](int32 x, int32) {
                                         uint8 v = x ? 255 : 0;
                                         return RGBPixel{v, v, v};
                                     }));
    ASSERT_EQ(LoadEnvironmentPicture(f.g, two.c_str()), 0);
    EXPECT_EQ(GetCanvasPixel(f.Environment(), 0, 5).red, 0);
    EXPECT_EQ(GetCanvasPixel(f.Environment(), 63, 5).red, 255);
    // Counts the steps along one row. Repeating the nearest pixel would give a single jump from 0
    // to 255; more than 20 steps show that values in between are computed. The comparison in the
    // loop also requires the ramp never to fall back.
    int distinct = 0;
    for (int x = 1; x < 64; ++x) {
        uint8 left = GetCanvasPixel(f.Environment(), x - 1, 5).red,
              here = GetCanvasPixel(f.Environment(), x, 5).red;
        EXPECT_LE(left, here);
        distinct += left != here;
    }
    EXPECT_GT(distinct, 20);
    // A failed load keeps the base and still rebuilds the copies.
    Canvas* before = CopyOf(f.Environment());
    f.s.environmentChanged = 0;
    EXPECT_EQ(LoadEnvironmentPicture(f.g, ""), 99);
    EXPECT_EQ(f.s.environmentChanged, 1);
    // Compares the reduced copies as well as the base. Since the base is unchanged, rebuilding the
    // copies must give the same bytes again.
    EXPECT_EQ(memcmp(f.Environment()->pixels, before->pixels, 128 * 128 * 3), 0);
    DeleteCanvas(before);
}

TEST(PictureCanvases, ReducedCopiesFollowTheLayout) {
    CanvasFixture f;
    Canvas* c = f.Environment();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) SetCanvasPixel(c, x, y, Pattern(x * 3, y * 5));
    // The base was written pixel by pixel, which leaves the copies out of date until this call.
    BuildReducedCopies(f.g);
    // The sums are taken as int, so two bright bytes don't overflow before the shift. Halves are
    // rounded down: 3 and 4 give 3.
    auto avg = [](RGBPixel a, RGBPixel b) {
        return RGBPixel{(uint8)((a.red + b.red) >> 1), (uint8)((a.green + b.green) >> 1),
                        (uint8)((a.blue + b.blue) >> 1)};
    };
    // Where each level begins, across and down alike: each start is the previous one plus that
    // level's width, as in 64 + 32 = 96. Level 6 is the single column or row 126.
    const int first[7] = {0, 64, 96, 112, 120, 124, 126};
    for (int level = 1; level < 7; ++level) {
        const int w = 64 >> level;
        for (int y = 0; y < 64; ++y)
            for (int k = 0; k < w; ++k) {
                // Each level is made from the one before it, not from the base. At level 1, k = 5
                // averages columns 10 and 11 into column 64 + 5 = 69.
                RGBPixel want = avg(GetCanvasPixel(c, first[level - 1] + 2 * k, y),
                                    GetCanvasPixel(c, first[level - 1] + 2 * k + 1, y));
                ASSERT_TRUE(Same(GetCanvasPixel(c, first[level] + k, y), want)) << level;
            }
        // The downward halving runs over all 128 columns, so it also takes in the levels already
        // halved across. Below and to the right of the base lie copies reduced both ways, which is
        // why the order is across first, then down.
        for (int x = 0; x < 128; ++x)
            for (int k = 0; k < w; ++k) {
                RGBPixel want = avg(GetCanvasPixel(c, x, first[level - 1] + 2 * k),
                                    GetCanvasPixel(c, x, first[level - 1] + 2 * k + 1));
                ASSERT_TRUE(Same(GetCanvasPixel(c, x, first[level] + k), want)) << level;
            }
    }
}

TEST(PictureCanvases, TurnsMoveThePixelsAndFourRestoreTheBase) {
    CanvasFixture f;
    Canvas* c = f.Environment();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) SetCanvasPixel(c, x, y, Pattern(x, y));
    f.s.environmentTurns = 0;
    // One turn is a quarter clockwise: the pixel now at (x, y) came from (y, 63 - x).
    TurnEnvironmentOnce(f.g);
    EXPECT_EQ(f.s.environmentTurns, 1);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_TRUE(Same(GetCanvasPixel(c, x, y), Pattern(y, 63 - x)));
    // The top-right corner has gone to the bottom-right.
    EXPECT_TRUE(Same(GetCanvasPixel(c, 63, 63), Pattern(63, 0)));
    // Three more turns complete the circle, and the counter has to go from 3 back to 0 rather than
    // on to 4.
    for (int k = 0; k < 3; ++k) TurnEnvironmentOnce(f.g);
    EXPECT_EQ(f.s.environmentTurns, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_TRUE(Same(GetCanvasPixel(c, x, y), Pattern(x, y)));
    // Applying two turns equals turning twice; other counts turn nothing.
    Canvas* twice = CopyOf(c);
    // The copy named twice was taken before these turns, so it holds the unturned canvas and
    // serves below to restore the start.
    for (int k = 0; k < 2; ++k) TurnEnvironmentOnce(f.g);
    Canvas* expected = CopyOf(c);
    memcpy(c->pixels, twice->pixels, 128 * 128 * 3);
    f.s.environmentTurns = 2;
    // Turns the pixels as often as the counter says; the counter is set by hand because the canvas
    // has just been restored. The comparison covers the whole canvas, so the reduced copies must
    // match too.
    ApplyEnvironmentTurns(f.g);
    EXPECT_EQ(memcmp(c->pixels, expected->pixels, 128 * 128 * 3), 0);
    memcpy(c->pixels, twice->pixels, 128 * 128 * 3);
    // 7 is not taken modulo 4, which would mean three turns: the canvas must stay exactly as it
    // was.
    f.s.environmentTurns = 7;
    ApplyEnvironmentTurns(f.g);
    EXPECT_EQ(memcmp(c->pixels, twice->pixels, 128 * 128 * 3), 0);
    DeleteCanvas(twice);
    DeleteCanvas(expected);
}

TEST(PictureCanvases, RememberedPicturesComeBackAtCanvasCreation) {
    ScratchFolder folder;
    std::string texture = folder.Write("t.bmp", Build24BitFile(20, 100, Pattern));
    std::string environment = folder.Write("e.bmp", Build24BitFile(64, 64, Pattern));
    SettingsFixture f;
    // The store and the settings are filled before the canvases are made, since the remembered
    // paths are read during creation. That is why this test uses the plain settings fixture and
    // not the one that creates canvases at once.
    UsePrivateStore(true);
    SetPrivateStoreValue("TextureFile", texture.c_str());
    SetPrivateStoreValue("ChromeFile", environment.c_str());
    f.settings.texturePreset = 13;
    // With one turn, pixel (5, 9) shows the picture's (9, 63 - 5) = (9, 58), the value checked
    // below.
    f.settings.environmentTurns = 1;
    MakeTextureCanvas(f.g);
    MakeEnvironmentCanvas(f.g);
    EXPECT_STREQ(f.settings.texturePath, texture.c_str());
    EXPECT_STREQ(f.settings.environmentPath, environment.c_str());
    EXPECT_EQ(f.settings.textureWidth, 20);
    EXPECT_EQ(f.settings.textureHeight, 100);
    // The remembered environment is loaded, then turned once.
    EXPECT_TRUE(Same(GetCanvasPixel(CanvasFromHandle(f.settings.environmentCanvas), 5, 9), Pattern(9, 58)));
    // The plain settings fixture doesn't delete canvases, so the test does it while the global
    // block still exists.
    DeleteCanvases(f.g);
    UsePrivateStore(false);
}

TEST(PictureCanvases, ChoosersLoadTheChosenPicture) {
    CanvasFixture f;
    // At 64 x 64 the environment load copies the picture without scaling, so its pixels can be
    // compared directly.
    std::string path = f.folder.Write("c.bmp", Build24BitFile(64, 64, Pattern));
    // Cancelled choosers change nothing.
    EXPECT_FALSE(ChooseEnvironmentPicture(f.g));
    EXPECT_FALSE(ChooseTexturePicture(f.g));
    // A turn count left from the former picture must not carry over: the new one appears upright
    // and the count returns to 0.
    f.s.environmentTurns = 3;
    // The chooser call that follows uses up this answer, so each successful choice below queues
    // its own.
    QueueChooserAnswer(path.c_str());
    EXPECT_TRUE(ChooseEnvironmentPicture(f.g));
    EXPECT_STREQ(f.s.environmentPath, path.c_str());
    EXPECT_EQ(f.s.environmentTurns, 0);
    EXPECT_TRUE(Same(GetCanvasPixel(f.Environment(), 5, 9), Pattern(5, 9)));
    f.s.textureOffsetX = 5;
    f.s.textureOffsetY = 6;
    QueueChooserAnswer(path.c_str());
    EXPECT_TRUE(ChooseTexturePicture(f.g));
    EXPECT_STREQ(f.s.texturePath, path.c_str());
    EXPECT_EQ(f.s.textureOffsetX, 0);
    EXPECT_EQ(f.s.textureOffsetY, 0);
    // A chosen file that does not load still counts as chosen; offsets stay.
    f.s.textureOffsetX = 5;
    QueueChooserAnswer("/nonexistent/x.bmp");
    // The result tells whether a file was chosen, not whether it loaded. The offsets go back to 0
    // only after a successful load, so the 5 remains.
    EXPECT_TRUE(ChooseTexturePicture(f.g));
    EXPECT_EQ(f.s.textureOffsetX, 5);
}

}  // namespace
