// The host library on its own, driven by a tiny stand-in module: sampled
// and padded input windows, output kept only from the real run, masking of
// the result by the selection, and the handle suite's master pointers.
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

void PI_CALL StandIn(int16 selector, void* block, intptr_t*, int16* result) {
    FilterRecord* r = (FilterRecord*)block;
    *result = noErr;
    const Rect f = r->filterRect;
    if (selector == filterSelectorStart) {
        r->inRect =
            Rect{(int16)(f.top - 1), (int16)(f.left - 1), (int16)(f.bottom + 1), (int16)(f.right + 1)};
        r->outRect = f;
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
        std::vector<uint8> firstRow;  // window row 0 (image row -1, replicated)
    };
    // At 1:1 the window starts one pixel above and left of the image.
    const Case cases[] = {
        {65536, {0, 0, 1, 2, 3, 3}},
        {2 * 65536, {0, 0, 2, 3, 3, 3}},  // columns -2, 0, 2, 4, 6, 8 clamped to 0..3
    };
    for (const Case& c : cases) {
        rate = c.rate;
        HostSession* s = NewHostSession(StandIn);
        HostImage image = Ramp(4, 3);
        HostImage out;
        ASSERT_EQ(RunHostFilter(s, image, HostOptions{}, &out), noErr);
        ASSERT_EQ(seenInRowBytes, 6);
        EXPECT_EQ(std::vector<uint8>(seenInput.begin(), seenInput.begin() + 6), c.firstRow);
        DeleteHostSession(s);
    }
    rate = 65536;
}

TEST(Host, OutputIsMaskedBySelectionAndRectangle) {
    for (bool withAdvanceState : {true, false}) {
        HostSession* s = NewHostSession(StandIn);
        HostImage image = Ramp(4, 3);
        const std::vector<uint8> mask = {0, 128, 255, 255, 64, 255, 1, 255, 255, 255, 255, 255};
        HostOptions options;
        options.filterRect = Rect{0, 0, 2, 3};  // rows 0..1, columns 0..2
        options.mask = mask.data();
        options.offerAdvanceState = withAdvanceState;
        HostImage out;
        ASSERT_EQ(RunHostFilter(s, image, options, &out), noErr);
        for (int32 y = 0; y < 3; ++y) {
            for (int32 x = 0; x < 4; ++x) {
                const int32 i = y * 4 + x;
                const int32 original = image.pixels[i];
                const bool inside = y < 2 && x < 3;
                const int32 m = inside ? mask[i] : 0;
                EXPECT_EQ(out.pixels[i], (fill * m + original * (255 - m) + 127) / 255) << x << "," << y;
            }
        }
        options.autoMask = false;
        ASSERT_EQ(RunHostFilter(s, image, options, &out), noErr);
        EXPECT_EQ(out.pixels[0], fill);  // unmasked inside the rectangle
        EXPECT_EQ(out.pixels[3], 3);     // outside it nothing was written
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
