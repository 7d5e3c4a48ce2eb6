// The built-in pictures compiled into the native build.
#include <gtest/gtest.h>

#include <cstring>

#include "pictures/builtin_pictures.h"

namespace {

int32_t I32(const uint8_t* p) {
    // The top byte is widened to unsigned before the shift, since 128 or more shifted by 24 would
    // not fit a signed int.
    return (int32_t)((uint32_t)p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24);
}
uint16_t U16(const uint8_t* p) {
    return (uint16_t)(p[0] | p[1] << 8);
}

struct Expected {
    int id;
    int width;
    int bits;
};

TEST(BuiltinPictures, AreDeviceIndependentBitmapsOfTheirSizes) {
    for (Expected e : {Expected{204, 64, 24}, Expected{206, 128, 24}, Expected{207, 256, 8}}) {
        size_t size = 0;
        const uint8_t* dib = BuiltinPicture(e.id, &size);
        ASSERT_NE(dib, nullptr) << e.id;
        // Stops the test before the header fields below are read from too short a block.
        ASSERT_GE(size, 40u);
        EXPECT_EQ(I32(dib), 40) << "BITMAPINFOHEADER";
        EXPECT_EQ(I32(dib + 4), e.width);
        // The pictures are square, and the positive height means rows stored bottom to top.
        EXPECT_EQ(I32(dib + 8), e.width);
        EXPECT_EQ(U16(dib + 12), 1);
        EXPECT_EQ(U16(dib + 14), e.bits);
        EXPECT_EQ(I32(dib + 16), 0) << "uncompressed";
        size_t colours = e.bits == 8 ? 256 : 0;
        // Rows are padded to four bytes; 64 pixels of 24 bits give 192, so picture 204 takes 40 +
        // 192 * 64 = 12328 bytes.
        size_t rowBytes = ((size_t)e.width * e.bits / 8 + 3) & ~(size_t)3;
        EXPECT_EQ(size, 40 + 4 * colours + rowBytes * e.width) << e.id;
    }
}

TEST(BuiltinPictures, BranchesAreGreyAndLandscapeHasSkyOverGround) {
    size_t size = 0;
    const uint8_t* branches = BuiltinPicture(207, &size);
    ASSERT_NE(branches, nullptr);
    // Entry i of the colour table is grey level i, so a pixel's index is its brightness.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(branches[40 + 4 * i], i);
        EXPECT_EQ(branches[40 + 4 * i + 1], i);
        EXPECT_EQ(branches[40 + 4 * i + 2], i);
    }
    const uint8_t* landscape = BuiltinPicture(204, &size);
    ASSERT_NE(landscape, nullptr);
    const uint8_t* rows = landscape + 40;
    const uint8_t* top = rows + 63 * 64 * 3;  // rows run bottom to top; BGR
    const uint8_t* bottom = rows;
    EXPECT_GT(top[0], top[2]) << "the sky is blue";
    EXPECT_GT(bottom[2], bottom[0]) << "the ground is brown";
}

TEST(BuiltinPictures, OtherIdsHaveNone) {
    // Starts at 1 so that the zero below can only come from the call.
    size_t size = 1;
    EXPECT_EQ(BuiltinPicture(205, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

}  // namespace
