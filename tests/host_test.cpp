// The host library on its own, driven by tiny stand-in modules: sampled
// and padded input windows and proxies, output kept only from the real run,
// masking of the result by the selection, displayPixels and the colour
// services, and the handle suite's master pointers.
#include <gtest/gtest.h>

#include <cstring>

#include "hostlib/host.h"

namespace {

// The stand-in: start asks for the whole rectangle (input sampled at
// `rate`, one extra row and column on each side); continue writes `fill`
// into every output byte and asks for nothing more.
Fixed rate = 65536;
uint8 fill = 200;
std::vector<uint8> seenInput;
int32 seenInRowBytes = 0;
// When set, the output window is the input window with this padding, and
// the output buffer is kept as it came.
bool padOutput = false;
int16 outputPadding = -1;
std::vector<uint8> seenOutput;

void PI_CALL StandIn(int16 selector, void* block, intptr_t*, int16* result) {
    FilterRecord* r = (FilterRecord*)block;
    *result = noErr;
    const Rect f = r->filterRect;
    if (selector == filterSelectorStart) {
        r->inRect =
            Rect{(int16)(f.top - 1), (int16)(f.left - 1), (int16)(f.bottom + 1), (int16)(f.right + 1)};
        r->outRect = padOutput ? r->inRect : f;
        r->outputPadding = outputPadding;
        r->maskRect = Rect{0, 0, 0, 0};
        r->inLoPlane = r->outLoPlane = 0;
        r->inHiPlane = r->outHiPlane = (int16)(r->planes - 1);
        r->inputRate = rate;
        r->inputPadding = -1;
        if (r->advanceState != nullptr) *result = r->advanceState();
    } else if (selector == filterSelectorContinue) {
        const int32 rows = r->inRect.bottom - r->inRect.top;
        seenInRowBytes = r->inRowBytes;
        seenInput.assign((const uint8*)r->inData, (const uint8*)r->inData + rows * r->inRowBytes);
        const int32 outRows = r->outRect.bottom - r->outRect.top;
        seenOutput.assign((const uint8*)r->outData, (const uint8*)r->outData + outRows * r->outRowBytes);
        memset(r->outData, fill, (size_t)outRows * r->outRowBytes);
        r->inRect = r->outRect = r->maskRect = Rect{0, 0, 0, 0};
    }
}

HostImage Ramp(int32 w, int32 h) {
    HostImage image;
    image.width = w;
    image.height = h;
    image.planes = 1;
    for (int32 y = 0; y < h; ++y)
        for (int32 x = 0; x < w; ++x) image.pixels.push_back((uint8)(y * 16 + x));
    return image;
}

TEST(Host, InputIsSampledWithEdgeReplication) {
    struct Case {
        Fixed rate;
        HostSampling sampling;
        std::vector<uint8> firstRow;  // window row 0 (image row -1, replicated)
    };
    // At 1:1 the window starts one pixel above and left of the image.
    const Case cases[] = {
        {65536, kHostSampleArea, {0, 0, 1, 2, 3, 3}},
        {2 * 65536, kHostSampleNearest, {0, 0, 2, 3, 3, 3}},  // columns -2, 0, 2, 4, 6, 8 clamped to 0..3
        {2 * 65536, kHostSampleArea, {0, 1, 3, 3, 3, 3}},     // means of (0 0) (0 1) (2 3) (3 3) ...
    };
    for (const Case& c : cases) {
        rate = c.rate;
        HostSession* s = NewHostSession(StandIn);
        HostImage image = Ramp(4, 3);
        HostImage out;
        HostOptions options;
        options.proxySampling = c.sampling;
        ASSERT_EQ(RunHostFilter(s, image, options, &out), noErr);
        ASSERT_EQ(seenInRowBytes, 6);
        EXPECT_EQ(std::vector<uint8>(seenInput.begin(), seenInput.begin() + 6), c.firstRow);
        // Output written into a reduced window is shown, never kept.
        EXPECT_EQ(out.pixels == image.pixels, c.rate != 65536);
        DeleteHostSession(s);
    }
    rate = 65536;
}

// The output window is padded as the module asks, like the input window.
TEST(Host, OutputIsPaddedAsAsked) {
    struct Case {
        int16 padding;
        Fixed rate;
        std::vector<uint8> firstRows;  // window rows 0 and 1 (window coordinates -1 and 0)
    };
    const Case cases[] = {
        {-1, 65536, {0, 0, 1, 2, 3, 3, 0, 0, 1, 2, 3, 3}},
        {7, 65536, {7, 7, 7, 7, 7, 7, 7, 0, 1, 2, 3, 7}},
        // 2 x 2 block means; blocks that start past the image are padding.
        {7, 2 * 65536, {7, 7, 7, 7, 7, 7, 7, 9, 11, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        rate = c.rate;
        padOutput = true;
        outputPadding = c.padding;
        HostSession* s = NewHostSession(StandIn);
        HostImage out;
        ASSERT_EQ(RunHostFilter(s, Ramp(4, 3), HostOptions{}, &out), noErr);
        ASSERT_EQ(seenOutput.size(), 30u);
        EXPECT_EQ(std::vector<uint8>(seenOutput.begin(), seenOutput.begin() + 12), c.firstRows)
            << "padding " << c.padding << " rate " << c.rate;
        DeleteHostSession(s);
    }
    rate = 65536;
    padOutput = false;
    outputPadding = -1;
}

// Proxies in reduced coordinates: window pixel (r, c) at rate s stands for
// image rows s*r .. s*r + s - 1 and the same columns. A block that starts
// outside the image is padding; the rest of a block past the edge repeats
// the edge pixel.
TEST(Host, ProxiesAreSampledInReducedCoordinates) {
    struct Case {
        Rect window;
        int32 rate;
        int16 padding;
        HostSampling sampling;
        std::vector<uint8> pixels;
    };
    const Case cases[] = {
        {{-1, -1, 3, 3},
         3,
         -1,
         kHostSampleArea,
         {0, 1, 4, 6, 16, 17, 20, 22, 59, 60, 63, 65, 64, 65, 68, 70}},
        {{-1, -1, 3, 3}, 3, 9, kHostSampleArea, {9, 9, 9, 9, 9, 17, 20, 22, 9, 60, 63, 65, 9, 9, 9, 9}},
        {{-1, -1, 3, 3}, 3, -1, kHostSampleNearest, {0, 0, 3, 6, 0, 0, 3, 6, 48, 48, 51, 54, 64, 64, 67, 70}},
        {{0, 0, 3, 4}, 2, -1, kHostSampleArea, {9, 11, 13, 14, 41, 43, 45, 46, 65, 67, 69, 70}},
        {{0, 0, 3, 4}, 2, 200, kHostSampleArea, {9, 11, 13, 14, 41, 43, 45, 46, 65, 67, 69, 70}},
    };
    const HostImage image = Ramp(7, 5);
    for (const Case& c : cases) {
        HostImage proxy;
        ASSERT_EQ(SampleHostImage(image, c.window, c.rate * 65536, c.padding, c.sampling, &proxy), noErr);
        EXPECT_EQ(proxy.width, c.window.right - c.window.left);
        EXPECT_EQ(proxy.height, c.window.bottom - c.window.top);
        EXPECT_EQ(proxy.pixels, c.pixels) << "rate " << c.rate << " padding " << c.padding;
    }
    HostImage proxy;
    EXPECT_EQ(SampleHostImage(image, Rect{-1, 0, 2, 2}, 2 * 65536, -3, kHostSampleArea, &proxy),
              kHostParamErr);
}

// A stand-in that asks for a proxy of the whole rectangle and its mask at
// rate 3, as a dialog's preview does, and keeps the mask it was given.
std::vector<uint8> seenMask;

void PI_CALL ProxyStandIn(int16 selector, void* block, intptr_t*, int16* result) {
    FilterRecord* r = (FilterRecord*)block;
    *result = noErr;
    if (selector != filterSelectorStart) return;
    const Rect f = r->filterRect;
    const Rect reduced = {(int16)(f.top / 3), (int16)(f.left / 3), (int16)(f.bottom / 3),
                          (int16)(f.right / 3)};
    r->inRect = r->outRect = r->maskRect = reduced;
    r->inLoPlane = r->outLoPlane = 0;
    r->inHiPlane = r->outHiPlane = (int16)(r->planes - 1);
    r->inputRate = r->maskRate = 3 * 65536;
    r->inputPadding = r->outputPadding = r->maskPadding = -1;
    *result = r->advanceState();
    if (*result != noErr) return;
    seenMask.assign((const uint8*)r->maskData,
                    (const uint8*)r->maskData + (reduced.bottom - reduced.top) * r->maskRowBytes);
    memset(r->outData, 0, (size_t)(reduced.bottom - reduced.top) * r->outRowBytes);
    r->inRect = r->outRect = r->maskRect = Rect{0, 0, 0, 0};
}

TEST(Host, MaskProxyFollowsMaskRate) {
    HostSession* s = NewHostSession(ProxyStandIn);
    HostImage image = Ramp(6, 3);
    // Columns 0..2 fully selected, 3..5 a ramp 0, 30, 60 on every row.
    std::vector<uint8> mask;
    for (int32 y = 0; y < 3; ++y)
        for (uint8 m : {255, 255, 255, 0, 30, 60}) mask.push_back(m);
    HostOptions options;
    options.mask = mask.data();
    HostImage out;
    ASSERT_EQ(RunHostFilter(s, image, options, &out), noErr);
    EXPECT_EQ(seenMask, (std::vector<uint8>{255, 30}));
    ASSERT_EQ(HostExchanges(s).size(), 1u);
    EXPECT_EQ(HostExchanges(s)[0].maskRate, 3 * 65536);
    EXPECT_EQ(out.pixels, image.pixels);  // the zeroed proxy output is not kept
    DeleteHostSession(s);
}

TEST(Host, DisplayPixelsRecordsWhatItShows) {
    HostSession* s = NewHostSession(StandIn);
    HostOptions options;
    ASSERT_EQ(PrepareHostRecord(s, Ramp(2, 2), options), noErr);
    EXPECT_EQ(HostRecord(s)->displayPixels, nullptr);
    options.offerDisplayPixels = true;
    ASSERT_EQ(PrepareHostRecord(s, Ramp(2, 2), options), noErr);
    DisplayPixelsProc display = HostRecord(s)->displayPixels;
    ASSERT_NE(display, nullptr);

    // An RGB buffer of 3 x 2 pixels in rows of 10 bytes, bounds at (5, 7).
    uint8 rgb[20];
    for (int i = 0; i < 20; ++i) rgb[i] = (uint8)(i + 1);
    PSPixelMap map{};
    map.version = 1;
    map.bounds = VRect{5, 7, 7, 10};
    map.imageMode = plugInModeRGBColor;
    map.rowBytes = 10;
    map.colBytes = 3;
    map.planeBytes = 1;
    map.baseAddr = rgb;
    VRect part = {5, 8, 7, 10};  // the two right columns
    ASSERT_EQ(display(&map, &part, 40, 30, (void*)0x1234), noErr);
    const HostDisplay& shown = HostLastDisplay(s);
    EXPECT_EQ(HostDisplayCount(s), 1);
    EXPECT_EQ(shown.dstRow, 40);
    EXPECT_EQ(shown.dstCol, 30);
    EXPECT_EQ(shown.platformContext, (intptr_t)0x1234);
    EXPECT_EQ(shown.image.width, 2);
    EXPECT_EQ(shown.image.height, 2);
    EXPECT_EQ(shown.image.pixels, (std::vector<uint8>{4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19}));

    // Greyscale: one plane, column bytes 1.
    map.imageMode = plugInModeGrayScale;
    map.colBytes = 1;
    map.rowBytes = 4;
    part = VRect{5, 7, 7, 9};
    ASSERT_EQ(display(&map, &part, 0, 0, nullptr), noErr);
    EXPECT_EQ(HostLastDisplay(s).image.pixels, (std::vector<uint8>{1, 2, 5, 6}));

    // Maps it cannot show: another version, a source outside the bounds.
    map.version = 2;
    EXPECT_EQ(display(&map, &part, 0, 0, nullptr), kHostParamErr);
    map.version = 1;
    part = VRect{4, 7, 6, 9};
    EXPECT_EQ(display(&map, &part, 0, 0, nullptr), kHostParamErr);
    EXPECT_EQ(HostDisplayCount(s), 2);
    DeleteHostSession(s);
}

TEST(Host, ColourServicesAnswerTheChooseColourRequest) {
    struct Case {
        int16 error;
        std::vector<int16> components;  // 1 to 3 afterwards
    };
    const Case cases[] = {{noErr, {12, 200, 255}}, {userCanceledErr, {10, 20, 30}}};
    for (const Case& c : cases) {
        HostSession* s = NewHostSession(StandIn);
        HostOptions options;
        options.offerColorServices = true;
        options.pickedColour[0] = 12;
        options.pickedColour[1] = 200;
        options.pickedColour[2] = 255;
        options.colourPickError = c.error;
        ASSERT_EQ(PrepareHostRecord(s, Ramp(2, 2), options), noErr);
        ASSERT_NE(HostRecord(s)->colorServices, nullptr);
        uint8 prompt[] = "\x05Shine";
        ColorServicesInfo info{};
        info.infoSize = (int32)sizeof(info);
        info.selector = plugIncolorServicesChooseColor;
        info.colorComponents[0] = 10;
        info.colorComponents[1] = 20;
        info.colorComponents[2] = 30;
        info.selectorParameter.pickerPrompt = prompt;
        EXPECT_EQ(HostRecord(s)->colorServices(&info), c.error);
        EXPECT_EQ(std::vector<int16>(info.colorComponents, info.colorComponents + 3), c.components);
        ASSERT_EQ(HostColourRequests(s).size(), 1u);
        EXPECT_EQ(HostColourRequests(s)[0].prompt, "Shine");
        EXPECT_EQ(HostColourRequests(s)[0].components[1], 20);
        DeleteHostSession(s);
    }
    HostSession* s = NewHostSession(StandIn);
    ASSERT_EQ(PrepareHostRecord(s, Ramp(2, 2), HostOptions{}), noErr);
    EXPECT_EQ(HostRecord(s)->colorServices, nullptr);
    // A block shorter than the 32-bit layout is refused and left alone.
    HostOptions options;
    options.offerColorServices = true;
    ASSERT_EQ(PrepareHostRecord(s, Ramp(2, 2), options), noErr);
    ColorServicesInfo info{};
    info.infoSize = 20;
    info.colorComponents[0] = 7;
    EXPECT_EQ(HostRecord(s)->colorServices(&info), kHostParamErr);
    EXPECT_EQ(info.colorComponents[0], 7);
    DeleteHostSession(s);
}

// The same run in place (one copy of the image, the output written over
// the input as it is taken) gives the same pixels as the copying run.
TEST(Host, OutputIsMaskedBySelectionAndRectangle) {
    for (bool inPlace : {false, true}) {
        for (bool withAdvanceState : {true, false}) {
            HostSession* s = NewHostSession(StandIn);
            const HostImage image = Ramp(4, 3);
            const std::vector<uint8> mask = {0, 128, 255, 255, 64, 255, 1, 255, 255, 255, 255, 255};
            HostOptions options;
            options.filterRect = Rect{0, 0, 2, 3};  // rows 0..1, columns 0..2
            options.mask = mask.data();
            options.offerAdvanceState = withAdvanceState;
            auto run = [&](HostImage* out) {
                if (!inPlace) return RunHostFilter(s, image, options, out);
                *out = image;
                return RunHostFilterInPlace(s, out, options);
            };
            HostImage out;
            ASSERT_EQ(run(&out), noErr);
            for (int32 y = 0; y < 3; ++y) {
                for (int32 x = 0; x < 4; ++x) {
                    const int32 i = y * 4 + x;
                    const int32 original = image.pixels[i];
                    const bool inside = y < 2 && x < 3;
                    const int32 m = inside ? mask[i] : 0;
                    EXPECT_EQ(out.pixels[i], (fill * m + original * (255 - m) + 127) / 255)
                        << x << "," << y << (inPlace ? ", in place" : "");
                }
            }
            options.autoMask = false;
            ASSERT_EQ(run(&out), noErr);
            EXPECT_EQ(out.pixels[0], fill);  // unmasked inside the rectangle
            EXPECT_EQ(out.pixels[3], 3);     // outside it nothing was written
            DeleteHostSession(s);
        }
    }
}

// A stand-in that writes row 0 and then asks for row 0 again.
int16 secondServe = 0;
void PI_CALL RowTwice(int16 selector, void* block, intptr_t*, int16* result) {
    FilterRecord* r = (FilterRecord*)block;
    *result = noErr;
    const Rect row0 = {0, 0, 1, r->filterRect.right};
    if (selector == filterSelectorStart) {
        r->inRect = r->outRect = row0;
        r->maskRect = Rect{0, 0, 0, 0};
        r->inLoPlane = r->outLoPlane = 0;
        r->inHiPlane = r->outHiPlane = (int16)(r->planes - 1);
        *result = r->advanceState();
    } else if (selector == filterSelectorContinue) {
        memset(r->outData, fill, (size_t)r->outRowBytes);
        secondServe = r->advanceState();  // row 0 once more
        r->inRect = r->outRect = Rect{0, 0, 0, 0};
    }
}

// In place a row is served once: asked for again after its output was
// taken, it is refused instead of served filtered; the copying run serves it.
TEST(Host, InPlaceRunRefusesARowServedAgain) {
    for (bool inPlace : {false, true}) {
        HostSession* s = NewHostSession(RowTwice);
        HostImage image = Ramp(4, 3);
        HostImage out;
        secondServe = 1;
        if (inPlace) {
            out = image;
            EXPECT_EQ(RunHostFilterInPlace(s, &out, HostOptions{}), noErr);
        } else {
            EXPECT_EQ(RunHostFilter(s, image, HostOptions{}, &out), noErr);
        }
        EXPECT_EQ(secondServe, inPlace ? (int16)kHostParamErr : (int16)noErr);
        DeleteHostSession(s);
    }
}

TEST(Host, HandlesHaveMasterPointersAndKeepTheirContents) {
    HostSession* s = NewHostSession(StandIn);
    HostImage image = Ramp(2, 2);
    ASSERT_EQ(PrepareHostRecord(s, image, HostOptions{}), noErr);
    HandleProcs* procs = HostRecord(s)->handleProcs;
    Handle h = procs->newProc(8);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HostHandlesInUse(s), 1);
    Ptr p = procs->lockProc(h, true);
    EXPECT_EQ(p, *h);
    memcpy(p, "lustrous", 8);
    procs->unlockProc(h);
    EXPECT_EQ(procs->setSizeProc(h, 64), noErr);
    EXPECT_EQ(procs->getSizeProc(h), 64);
    EXPECT_EQ(memcmp(*h, "lustrous", 8), 0);
    EXPECT_EQ((*h)[63], 0);
    procs->disposeProc(h);
    EXPECT_EQ(HostHandlesInUse(s), 0);

    BufferProcs* buffers = HostRecord(s)->bufferProcs;
    BufferID id = nullptr;
    ASSERT_EQ(buffers->allocateProc(1000, &id), noErr);
    EXPECT_NE(buffers->lockProc(id, true), nullptr);
    EXPECT_EQ(HostBuffersInUse(s), 1);
    buffers->unlockProc(id);
    buffers->freeProc(id);
    EXPECT_EQ(HostBuffersInUse(s), 0);
    EXPECT_GT(buffers->spaceProc(), 0);
    DeleteHostSession(s);
}

}  // namespace
