// The dialog's preview over a host that serves proxies: the display area and
// fit factor, the proxy windows, zooming about the view's centre, clamping,
// the drag view over the checkerboard, and a preview render compared with a
// full render of the same reduced image.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "preview_fixture.h"
#include "shading/composition.h"

namespace {

using testhost::kPreviewControl;
using testhost::MakeImage;
using testhost::PreviewFixture;
using testhost::RunFixture;

std::string Show(const Rect& r) {
    char text[64];
    snprintf(text, sizeof(text), "(%d,%d,%d,%d)", r.top, r.left, r.bottom, r.right);
    return text;
}

// Coverage rising from 0 to 255 across the second quarter of the width.
std::vector<uint8> FeatheredMask(int32 width, int32 height) {
    std::vector<uint8> mask((size_t)width * height);
    for (int32 y = 0; y < height; ++y) {
        for (int32 x = 0; x < width; ++x) {
            int32 a = (x - width / 4) * 255 / (width / 4);
            mask[(size_t)y * width + x] = (uint8)(a < 0 ? 0 : (a > 255 ? 255 : a));
        }
    }
    return mask;
}

HostOptions PreviewHost() {
    HostOptions options;
    options.offerDisplayPixels = true;
    return options;
}

TEST(Preview, AreaFitsTheFilterRectangle) {
    struct Case {
        int32 width, height;
        Rect filterRect;  // all zero: the whole image
        Rect previewRect;
        int32 fit;
        Rect proxy;  // inRect at the fit factor
    };
    const Case cases[] = {
        // max(ceil(1000 / 294), ceil(600 / 285)) = max(4, 3)
        {1000, 600, {0, 0, 0, 0}, {14, 374, 299, 668}, 4, {0, 0, 150, 250}},
        // Smaller than the area: the area shrinks to the image, factor 1.
        {200, 100, {0, 0, 0, 0}, {14, 374, 114, 574}, 1, {0, 0, 100, 200}},
        {294, 285, {0, 0, 0, 0}, {14, 374, 299, 668}, 1, {0, 0, 285, 294}},
        {295, 285, {0, 0, 0, 0}, {14, 374, 299, 668}, 2, {0, 0, 142, 147}},
        // A filter rectangle away from the corner is reduced in place.
        {1100, 650, {20, 30, 620, 1030}, {14, 374, 299, 668}, 4, {5, 7, 155, 257}},
    };
    for (const Case& c : cases) {
        PreviewFixture f;
        f.UseSettings();
        HostOptions options = PreviewHost();
        options.filterRect = c.filterRect;
        ASSERT_TRUE(f.Start(MakeImage(c.width, c.height, 3), options));
        EXPECT_EQ(f.OpenView(), c.fit) << c.width << "x" << c.height;
        EXPECT_EQ(Show(f.g->previewRect), Show(c.previewRect));
        const FilterRecord* r = HostRecord(f.session);
        EXPECT_EQ(Show(r->inRect), Show(c.proxy));
        EXPECT_EQ(Show(r->outRect), Show(c.proxy));
        EXPECT_EQ(f.result, noErr);
        // The host served the proxy at the factor, and the run is planned
        // over it.
        ASSERT_FALSE(HostExchanges(f.session).empty());
        EXPECT_EQ(HostExchanges(f.session).back().inputRate, c.fit * 65536);
        EXPECT_EQ(f.g->renderWidth, c.proxy.right - c.proxy.left);
        EXPECT_EQ(f.g->renderHeight, c.proxy.bottom - c.proxy.top);
        EXPECT_EQ(f.Settings()->previewScale, c.fit);
        f.Finish();
        EXPECT_EQ(HostBuffersInUse(f.session), f.startBuffers);
        EXPECT_EQ(HostHandlesInUse(f.session), f.startHandles);
    }
}

TEST(Preview, PanIsClampedToTheImage) {
    struct Case {
        int32 scale, left, top;
        int32 wantLeft, wantTop;
    };
    // 1000 x 600 in 294 x 285: at factor 1 the offsets reach 706 and 315, at
    // 2 they reach (500 - 294) * 2 and (300 - 285) * 2, at 4 the image fits.
    const Case cases[] = {
        {1, 900, 900, 706, 315}, {1, -5, -1, 0, 0},     {1, 100, 200, 100, 200},
        {2, 900, 900, 412, 30},  {2, 411, 29, 411, 29}, {4, 50, 50, 0, 0},
    };
    PreviewFixture f;
    f.UseSettings();
    ASSERT_TRUE(f.Start(MakeImage(1000, 600, 3), PreviewHost()));
    f.OpenView();
    for (const Case& c : cases) {
        f.Settings()->previewLeft = c.left;
        f.Settings()->previewTop = c.top;
        ClampPreviewPan(f.g, c.scale);
        EXPECT_EQ(f.Settings()->previewLeft, c.wantLeft) << c.scale << ": " << c.left << "," << c.top;
        EXPECT_EQ(f.Settings()->previewTop, c.wantTop) << c.scale << ": " << c.left << "," << c.top;
    }
}

// Zooming in step by step, as "+" does: the image point under the view's
// centre stays there to within the truncations, then the offsets are clamped.
TEST(Preview, ZoomKeepsTheViewCentre) {
    struct Step {
        int32 to;
        int32 left, top;
    };
    // From 4 the centre is (500, 300). At 3 the area covers 882 x 855 image
    // pixels: left 500 - 441, top 300 - 427 clamped to 0. At 2 the view at 3
    // (columns 19..313 reduced) has its centre at 498.
    const Step steps[] = {{3, 59, 0}, {2, 204, 15}, {1, 351, 157}};
    PreviewFixture f;
    f.UseSettings();
    ASSERT_TRUE(f.Start(MakeImage(1000, 600, 3), PreviewHost()));
    ASSERT_EQ(f.OpenView(), 4);
    FilterSettings* s = f.Settings();
    for (const Step& step : steps) {
        const Rect before = HostRecord(f.session)->inRect;
        const int32 from = s->previewScale;
        const int32 cx = (before.left + before.right) * from / 2;
        KeepPreviewCentre(f.g, from, step.to);
        RequestPreviewProxy(f.g, step.to);
        EXPECT_EQ(s->previewLeft, step.left) << "to " << step.to;
        EXPECT_EQ(s->previewTop, step.top) << "to " << step.to;
        EXPECT_EQ(s->previewScale, step.to);
        const Rect after = HostRecord(f.session)->inRect;
        const int32 afterCx = (after.left + after.right) * step.to / 2;
        EXPECT_LE(abs(afterCx - cx), 2 * from) << "to " << step.to;
    }
}

// One drawn unfiltered pixel: the proxy's input over the checkerboard by the
// proxy's selection coverage.
uint8 Unfiltered(int32 value, int32 a, int32 x, int32 y) {
    return (uint8)((value * a + CheckerValue(x, y) * (255 - a)) >> 8);
}

TEST(Preview, DragMovesTheViewByTheFactorAndStopsAtTheEdges) {
    // 2000 x 1400 seen at factor 4: offsets reach (500 - 294) * 4 = 824 and
    // (350 - 285) * 4 = 260.
    struct Step {
        int16 v, h;
        int32 left, top;
        bool drawn;
    };
    const Step steps[] = {
        {100, 100, 0, 0, false},                          // no movement
        {100, 99, 4, 0, true},                            // one pixel left: the view moves 4 pixels right
        {90, 89, 44, 40, true},  {90, 300, 0, 40, true},  // past the left edge
        {0, 0, 824, 260, true},                           // past the right and bottom edges
        {0, 0, 824, 260, false},
    };
    const int32 w = 2000, h = 1400;
    const std::vector<uint8> mask = FeatheredMask(w, h);
    const HostImage image = MakeImage(w, h, 3);
    PreviewFixture f;
    f.UseSettings();
    HostOptions options = PreviewHost();
    options.mask = mask.data();
    ASSERT_TRUE(f.Start(image, options));
    ASSERT_EQ(f.OpenView(), 7);
    FilterSettings* s = f.Settings();
    s->previewScale = 4;
    RequestPreviewProxy(f.g, 4);
    s->lastMousePoint = Point{100, 100};
    for (const Step& step : steps) {
        EXPECT_EQ(DragPreviewStep(f.g, Point{step.v, step.h}), step.drawn) << step.v << "," << step.h;
        EXPECT_EQ(s->previewLeft, step.left) << step.v << "," << step.h;
        EXPECT_EQ(s->previewTop, step.top) << step.v << "," << step.h;
        EXPECT_EQ(s->lastMousePoint.h, step.h);
        EXPECT_EQ(s->lastMousePoint.v, step.v);
    }
    const FilterRecord* r = HostRecord(f.session);
    EXPECT_EQ(Show(r->inRect), Show(Rect{65, 206, 350, 500}));
    // Back to the left edge, where the view spans the unselected part and
    // the feathered edge.
    ASSERT_TRUE(DragPreviewStep(f.g, Point{0, 300}));
    EXPECT_EQ(Show(r->inRect), Show(Rect{65, 0, 350, 294}));

    // What the host draws: the proxy it sampled, over the checkerboard by the
    // sampled coverage; where the coverage is 0 only the squares show.
    ASSERT_EQ(f.Display(), noErr);
    HostImage proxy, coverage;
    ASSERT_EQ(SampleHostImage(image, r->inRect, 4 * 65536, -1, kHostSampleArea, &proxy), noErr);
    HostImage maskImage;
    maskImage.width = w;
    maskImage.height = h;
    maskImage.planes = 1;
    maskImage.pixels = mask;
    ASSERT_EQ(SampleHostImage(maskImage, r->maskRect, 4 * 65536, -1, kHostSampleArea, &coverage), noErr);
    const HostImage& shown = HostLastDisplay(f.session).image;
    ASSERT_EQ(shown.width, proxy.width);
    ASSERT_EQ(shown.height, proxy.height);
    int32 checkerOnly = 0, imageOnly = 0, mixed = 0;
    for (int32 y = 0; y < shown.height; ++y) {
        for (int32 x = 0; x < shown.width; ++x) {
            const int32 a = coverage.pixels[(size_t)y * proxy.width + x];
            checkerOnly += a == 0;
            imageOnly += a == 255;
            mixed += a > 0 && a < 255;
            for (int32 k = 0; k < 3; ++k) {
                const size_t at = ((size_t)y * proxy.width + x) * 3 + k;
                ASSERT_EQ(shown.pixels[at], Unfiltered(proxy.pixels[at], a, x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(checkerOnly, 0);
    EXPECT_GT(imageOnly, 0);
    EXPECT_GT(mixed, 0);
    f.Finish();
    EXPECT_EQ(HostBuffersInUse(f.session), f.startBuffers);
    EXPECT_EQ(HostHandlesInUse(f.session), f.startHandles);
}

// Without a selection the coverage is 255 everywhere: the checkerboard never
// shows, and each byte is the proxy's own through the coverage blend
// (value * 255 >> 8), for RGB and greyscale images.
TEST(Preview, DragWithoutMaskShowsTheImage) {
    for (int32 planes : {3, 1}) {
        const HostImage image = MakeImage(1200, 900, planes);
        PreviewFixture f;
        f.UseSettings();
        ASSERT_TRUE(f.Start(image, PreviewHost()));
        f.OpenView();
        f.Settings()->previewScale = 2;
        RequestPreviewProxy(f.g, 2);
        f.Settings()->lastMousePoint = Point{50, 50};
        ASSERT_TRUE(DragPreviewStep(f.g, Point{40, 30}));
        ASSERT_EQ(f.Display(), noErr);
        const FilterRecord* r = HostRecord(f.session);
        EXPECT_EQ(Show(r->inRect), Show(Rect{10, 20, 295, 314}));
        HostImage proxy;
        ASSERT_EQ(SampleHostImage(image, r->inRect, 2 * 65536, -1, kHostSampleArea, &proxy), noErr);
        std::vector<uint8> want = proxy.pixels;
        for (uint8& v : want) v = (uint8)((v * 255) >> 8);
        EXPECT_EQ(HostLastDisplay(f.session).image.pixels, want) << planes << " planes";
    }
}

// The drag view is drawn whenever the host can draw and gave an output
// buffer, whatever it holds: outside preview mode, and for plane counts the
// unfiltered view does not convert (a layer's transparency plane), the
// buffer stays as the host sampled it. A proxy the host could not serve has
// no buffer and is not drawn, though the view still moves.
TEST(Preview, DragDrawsTheOutputBufferWhenThereIsOne) {
    struct Case {
        int16 recordPlanes;  // 0: the image's own
        int32 previewMode;
        bool failProxy;
        bool drawn;
        bool converted;
    };
    const Case cases[] = {
        {0, 1, false, true, true},  {0, 0, false, true, false}, {2, 1, false, true, false},
        {0, 1, true, false, false}, {0, 0, true, false, false},
    };
    const HostImage image = MakeImage(800, 700, 3);
    for (const Case& c : cases) {
        PreviewFixture f;
        f.UseSettings();
        HostOptions options = PreviewHost();
        // The dialog's two requests and the zoom come first; the drag's fails.
        if (c.failProxy) options.failAdvanceStateAt = 3;
        ASSERT_TRUE(f.Start(image, options));
        FilterRecord* record = HostRecord(f.session);
        if (c.recordPlanes != 0) record->planes = c.recordPlanes;
        f.OpenView();
        FilterSettings* s = f.Settings();
        s->previewMode = c.previewMode;
        RequestPreviewProxy(f.g, 2);
        s->lastMousePoint = Point{50, 50};
        const std::string label = std::to_string(c.recordPlanes) + "/" + std::to_string(c.previewMode) + "/" +
                                  std::to_string(c.failProxy);
        EXPECT_EQ(DragPreviewStep(f.g, Point{40, 30}), c.drawn) << label;
        EXPECT_EQ(s->previewLeft, 40) << label;
        EXPECT_EQ(s->previewTop, 20) << label;
        if (c.failProxy) {
            EXPECT_EQ(record->outData, nullptr) << label;
            continue;
        }
        HostImage proxy;
        ASSERT_EQ(SampleHostImage(image, record->outRect, 2 * 65536, -1, kHostSampleArea, &proxy), noErr);
        const int32 planes = record->planes;
        ASSERT_EQ(record->outRowBytes, proxy.width * planes) << label;
        int32 differing = 0;
        for (int32 i = 0; i < proxy.width * proxy.height; ++i) {
            for (int32 k = 0; k < planes; ++k) {
                const int32 v = proxy.pixels[(size_t)i * 3 + k];
                const int32 want = c.converted ? (v * 255) >> 8 : v;
                differing += ((const uint8*)record->outData)[(size_t)i * planes + k] != want;
            }
        }
        EXPECT_EQ(differing, 0) << label;
    }
}

TEST(Preview, WithoutDisplayPixelsNothingIsRenderedOrDrawn) {
    PreviewFixture f;
    f.UseSettings();
    ASSERT_TRUE(f.Start(MakeImage(600, 400, 3), HostOptions{}));
    EXPECT_EQ(f.Settings()->previewAvailable, 0);
    f.OpenView();
    testing::internal::CaptureStderr();
    RenderPreview(f.g);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("This host cannot show the preview"), std::string::npos) << said;
    // The machine was reset and never stepped.
    EXPECT_EQ(f.g->running, 1);
    EXPECT_EQ(f.g->passState, 0);
    f.Settings()->lastMousePoint = Point{0, 0};
    f.Settings()->previewScale = 1;
    EXPECT_FALSE(DragPreviewStep(f.g, Point{0, 5}));
    EXPECT_EQ(f.Settings()->previewLeft, 0);  // at factor 1 the drag moved right 5, clamped at 0
}

// A proxy the host could not serve stops the render before its first step,
// with the memory message; nothing stays allocated afterwards.
TEST(Preview, AFailedProxyStopsTheRenderWithTheMemoryMessage) {
    PreviewFixture f;
    f.UseSettings();
    HostOptions options = PreviewHost();
    options.failAdvanceStateAt = 1;  // the dialog's second request
    options.advanceStateError = -108;
    ASSERT_TRUE(f.Start(MakeImage(600, 400, 3), options));
    f.OpenView();
    EXPECT_EQ(f.result, -108);
    testing::internal::CaptureStderr();
    RenderPreview(f.g);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("can't get enough RAM"), std::string::npos) << said;
    EXPECT_EQ(f.g->running, 0);
    EXPECT_EQ(f.g->progressDone, 0);
    EXPECT_EQ(f.result, -108);
    f.Finish();
    EXPECT_EQ(HostBuffersInUse(f.session), f.startBuffers);
    EXPECT_EQ(HostHandlesInUse(f.session), f.startHandles);
}

}  // namespace
