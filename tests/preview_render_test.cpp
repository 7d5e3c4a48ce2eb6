// A preview render shows what a full render of the proxy gives: the preview
// is rendered over the proxy the host sampled and drawn through
// displayPixels, and the same reduced image (with its reduced selection) is
// rendered by the command line. What differs in preview mode by design is
// undone on the full render's side:
// - the bevel radius in pixels is divided by the factor, so the full render
//   is given the divided radius;
// - the texture relief and the tarnish follow the image's scale in the
//   preview (texture steps and tarnish gain grow with the factor), so the
//   looks compared have neither;
// - every written byte goes over the checkerboard by selection coverage,
//   (value * a + checker * (255 - a)) >> 8, so the full render's output is
//   taken unmasked and put over the checkerboard the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "preview_fixture.h"
#include "settings_options.h"
#include "shading/composition.h"

namespace {

using testhost::MakeImage;
using testhost::PreviewFixture;
using testhost::RunFixture;

// A soft selection: a disc of full coverage fading out over 40 pixels.
std::vector<uint8> SoftDisc(int32 width, int32 height) {
    std::vector<uint8> mask((size_t)width * height);
    const int32 cx = width / 2, cy = height / 2, inner = height / 3;
    for (int32 y = 0; y < height; ++y) {
        for (int32 x = 0; x < width; ++x) {
            const int32 d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            int32 a = 255;
            if (d2 > inner * inner) {
                int32 d = 0;
                while ((d + inner + 1) * (d + inner + 1) <= d2) ++d;
                a = 255 - d * 255 / 40;
            }
            mask[(size_t)y * width + x] = (uint8)(a < 0 ? 0 : a);
        }
    }
    return mask;
}

// The look compared, as settings fields; the canvases are made at start.
std::string LookFields(int32 radius) {
    return "radius=" + std::to_string(radius) +
           " texturePreset=1 tarnish=0 glassiness=40 iridescence=30 gloss=70";
}

void UseLook(RunFixture* f, int32 radius) {
    FilterSettings s{};
    SetDefaultSettings(&s);
    s.radius = radius;
    s.texturePreset = 1;
    s.tarnish = 0;
    s.glassiness = 40;
    s.iridescence = 30;
    s.gloss = 70;
    // The command line brings the derived light fields up to date.
    RederiveLightAngles(&s);
    SetHostParameters(f->session, &s, (int32)sizeof(s));
}

class PreviewRender : public CliTest {
   protected:
    // Renders the picture by the command line, unmasked output of the
    // selection (none when empty); the look as UseLook sets it.
    bool RenderByCommandLine(const HostImage& in, const std::vector<uint8>& selection, int32 radius,
                             HostImage* out) {
        Picture picture;
        picture.width = in.width;
        picture.height = in.height;
        picture.planes = in.planes;
        picture.pixels = in.pixels;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!EncodePicture(picture, OutputFormat::Png, &bytes, &error)) return false;
        WriteBytes(Path("proxy.png"), bytes);
        std::string mask = "none";
        if (!selection.empty()) {
            Picture m;
            m.width = in.width;
            m.height = in.height;
            m.planes = 1;
            m.pixels = selection;
            if (!EncodePicture(m, OutputFormat::Png, &bytes, &error)) return false;
            WriteBytes(Path("mask.png"), bytes);
            mask = "mask.png";
        }
        std::string sets;
        std::string fields = LookFields(radius) + " ";
        for (size_t at = 0, end; (end = fields.find(' ', at)) != std::string::npos; at = end + 1)
            sets += " --set " + fields.substr(at, end - at);
        const int status = Run("render proxy.png rendered.png --quiet --no-automask --seed " +
                               std::to_string(testhost::kPreviewSeed) + " --mask " + mask + sets);
        EXPECT_EQ(status, 0) << stderr_;
        Picture rendered;
        if (status != 0 || !LoadPicture(Path("rendered.png"), &rendered, &error)) return false;
        out->width = rendered.width;
        out->height = rendered.height;
        out->planes = rendered.planes;
        out->pixels = rendered.pixels;
        return true;
    }
};

TEST_F(PreviewRender, ShowsTheCommandLinesRenderOfTheProxy) {
    struct Case {
        int32 width, height, planes;
        Rect filterRect;
        bool masked;
        int32 scale;  // 0: the fit factor
        int32 left, top;
    };
    const Case cases[] = {
        {700, 500, 3, {0, 0, 0, 0}, false, 0, 0, 0},
        {800, 700, 3, {30, 40, 690, 740}, true, 2, 100, 60},
        {700, 500, 1, {0, 0, 0, 0}, true, 0, 0, 0},
    };
    const int32 radius = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << "x" << c.planes << " scale " << c.scale);
        const HostImage image = MakeImage(c.width, c.height, c.planes);
        const std::vector<uint8> mask = SoftDisc(c.width, c.height);

        PreviewFixture f;
        UseLook(&f, radius);
        HostOptions options;
        options.offerDisplayPixels = true;
        options.filterRect = c.filterRect;
        if (c.masked) options.mask = mask.data();
        ASSERT_TRUE(f.Start(image, options));
        const int32 fit = f.OpenView();
        const int32 scale = c.scale != 0 ? c.scale : fit;
        if (scale != fit) {
            FilterSettings* s = f.Settings();
            s->previewLeft = c.left;
            s->previewTop = c.top;
            ClampPreviewPan(f.g, scale);
            RequestPreviewProxy(f.g, scale);
            ASSERT_EQ(s->previewLeft, c.left);
            ASSERT_EQ(s->previewTop, c.top);
        }
        RenderPreview(f.g);
        ASSERT_EQ(f.result, noErr);
        EXPECT_EQ(f.g->running, 0);
        ASSERT_EQ(f.Display(), noErr);
        const HostDisplay shown = HostLastDisplay(f.session);
        const Rect window = HostRecord(f.session)->inRect;

        // The same reduced image and selection, rendered by the command line.
        HostImage proxy;
        ASSERT_EQ(SampleHostImage(image, window, scale * 65536, -1, kHostSampleArea, &proxy), noErr);
        HostImage coverage;
        if (c.masked) {
            HostImage maskImage;
            maskImage.width = c.width;
            maskImage.height = c.height;
            maskImage.planes = 1;
            maskImage.pixels = mask;
            ASSERT_EQ(SampleHostImage(maskImage, window, scale * 65536, -1, kHostSampleArea, &coverage),
                      noErr);
        }
        f.Finish();
        EXPECT_EQ(HostBuffersInUse(f.session), f.startBuffers);
        EXPECT_EQ(HostHandlesInUse(f.session), f.startHandles);

        HostImage rendered;
        ASSERT_TRUE(RenderByCommandLine(proxy, coverage.pixels, radius / scale, &rendered));
        ASSERT_EQ(rendered.planes, c.planes);
        ASSERT_NE(rendered.pixels, proxy.pixels);

        ASSERT_EQ(shown.image.width, proxy.width);
        ASSERT_EQ(shown.image.height, proxy.height);
        ASSERT_EQ(shown.image.planes, c.planes);
        int32 differing = 0;
        for (int32 y = 0; y < proxy.height; ++y) {
            for (int32 x = 0; x < proxy.width; ++x) {
                const int32 a = c.masked ? coverage.pixels[(size_t)y * proxy.width + x] : 255;
                for (int32 k = 0; k < c.planes; ++k) {
                    const size_t at = ((size_t)y * proxy.width + x) * c.planes + k;
                    const int32 want = (rendered.pixels[at] * a + CheckerValue(x, y) * (255 - a)) >> 8;
                    differing += shown.image.pixels[at] != want;
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
