// The picture loader: every kind of bitmap decodes to known pixels, and
// damaged or hostile headers are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "picture_test_support.h"
#include "pictures/bitmap_decoder.h"

namespace {

// A 5 x 3 picture (odd width, so rows are padded) of colour indices.
const int kIndex[3][5] = {{0, 1, 2, 3, 0}, {3, 2, 1, 0, 1}, {1, 1, 0, 2, 3}};
// Any colours for indexed and 24/32-bit pictures; pure ones for 16-bit.
const uint32 kColours[4] = {0x0C2238, 0xFF0080, 0x00C8FF, 0xFFFFFF};
const uint32 kPureColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

struct BitmapCase {
    const char* name;
    uint32 headerSize;
    uint32 bits;
    uint32 compression;
    std::vector<uint32> masks;
    bool topDown;
    bool fileHeader;
};

uint32 ExpectedColour(const BitmapCase& c, int x, int y) {
    int index = kIndex[y][x];
    if (c.bits == 1) index &= 1;
    return c.bits == 16 ? kPureColours[index] : kColours[index];
}

// Stores the picture of kIndex as the case describes it.
std::vector<uint8> EncodeCase(const BitmapCase& c) {
    BitmapParts p;
    p.headerSize = c.headerSize;
    p.width = 5;
    p.height = c.topDown ? -3 : 3;
    p.bits = c.bits;
    p.compression = c.compression;
    p.masks = c.masks;
    p.fileHeader = c.fileHeader;
    if (c.bits <= 8) {
        // A full table for core headers, a short one (colorsUsed) otherwise.
        const uint32 entries = c.headerSize == 12 ? 1u << c.bits : (c.bits == 1 ? 2 : 4);
        for (uint32 k = 0; k < entries; ++k) p.palette.push_back(k < 4 ? kColours[k] : 0);
        if (c.headerSize != 12) p.colorsUsed = entries;
    }
    const size_t stride = ((size_t)5 * c.bits + 31) / 32 * 4;
    p.pixels.assign(stride * 3, 0);
    for (int r = 0; r < 3; ++r) {
        const int y = c.topDown ? r : 2 - r;
        uint8* row = p.pixels.data() + stride * (size_t)r;
        for (int x = 0; x < 5; ++x) {
            const uint32 colour = ExpectedColour(c, x, y);
            const uint32 red = colour >> 16, green = (colour >> 8) & 255, blue = colour & 255;
            const int index = kIndex[y][x];
            switch (c.bits) {
                case 1:
                    row[x / 8] |= (uint8)((index & 1) << (7 - x % 8));
                    break;
                case 4:
                    row[x / 2] |= (uint8)(index << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = (uint8)index;
                    break;
                case 16: {
                    uint32 v = c.compression == 0 ? (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3
                                                  : (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
                    row[2 * x] = (uint8)v;
                    row[2 * x + 1] = (uint8)(v >> 8);
                    break;
                }
                case 24:
                    row[3 * x] = (uint8)blue;
                    row[3 * x + 1] = (uint8)green;
                    row[3 * x + 2] = (uint8)red;
                    break;
                case 32:
                    // Bit-field cases store red in the low byte, the plain kind blue.
                    row[4 * x] = (uint8)(c.compression == 0 ? blue : red);
                    row[4 * x + 1] = (uint8)green;
                    row[4 * x + 2] = (uint8)(c.compression == 0 ? red : blue);
                    row[4 * x + 3] = 0x77;
                    break;
            }
        }
    }
    return BuildBitmap(p);
}

uint32 PixelAt(const Canvas* c, int x, int y) {
    RGBPixel p = GetCanvasPixel(c, x, y);
    return (uint32)p.red << 16 | (uint32)p.green << 8 | p.blue;
}

TEST(BitmapDecoder, EveryKindDecodesToKnownPixels) {
    const std::vector<uint32> rgbx = {0x000000FF, 0x0000FF00, 0x00FF0000};
    const std::vector<uint32> r565 = {0xF800, 0x07E0, 0x001F};
    const BitmapCase cases[] = {
        {"1-bit", 40, 1, 0, {}, false, true},
        {"4-bit", 40, 4, 0, {}, false, true},
        {"8-bit", 40, 8, 0, {}, false, true},
        {"16-bit 5-5-5", 40, 16, 0, {}, false, true},
        {"16-bit 5-6-5 bit fields", 40, 16, 3, r565, false, true},
        {"24-bit", 40, 24, 0, {}, false, true},
        {"24-bit top-down", 40, 24, 0, {}, true, true},
        {"32-bit", 40, 32, 0, {}, false, true},
        {"32-bit bit fields", 40, 32, 3, rgbx, false, true},
        {"32-bit bit fields, version 5 header", 124, 32, 3, rgbx, true, true},
        {"32-bit plain, version 4 header", 108, 32, 0, {}, false, true},
        {"core 1-bit", 12, 1, 0, {}, false, true},
        {"core 8-bit", 12, 8, 0, {}, false, true},
        {"core 24-bit", 12, 24, 0, {}, false, true},
        {"8-bit DIB without file header", 40, 8, 0, {}, false, false},
        {"4-bit top-down DIB", 40, 4, 0, {}, true, false},
        {"16-bit bit fields DIB", 40, 16, 3, r565, false, false},
    };
    for (const BitmapCase& c : cases) {
        std::vector<uint8> bytes = EncodeCase(c);
        Canvas* picture =
            c.fileHeader ? DecodePicture(bytes.data(), bytes.size()) : DecodeDib(bytes.data(), bytes.size());
        ASSERT_NE(picture, nullptr) << c.name;
        EXPECT_EQ(picture->width, 5) << c.name;
        EXPECT_EQ(picture->height, 3) << c.name;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(PixelAt(picture, x, y), ExpectedColour(c, x, y)) << c.name << " " << x << "," << y;
        DeleteCanvas(picture);
    }
}

// Run-length pictures: encoded runs, absolute runs, deltas, end of line and
// end of bitmap; skipped pixels stay black.
TEST(BitmapDecoder, RunLengthPictures) {
    struct RleCase {
        const char* name;
        uint32 bits;
        uint32 compression;
        std::vector<uint8> stream;
        int rows[2][4];  // expected indices top row first; -1 = black
    };
    const RleCase cases[] = {
        // Bottom row: three of 1, then end of line; top row: delta right by
        // one, then an absolute run 2, 3, 0 (padded), then end of bitmap.
        {"RLE8", 8, 1, {3, 1, 0, 0, 0, 2, 1, 0, 0, 3, 2, 3, 0, 0, 0, 1}, {{-1, 2, 3, 0}, {1, 1, 1, -1}}},
        // Bottom row: four alternating nibbles 1, 2; top row: absolute run
        // of three nibbles 3, 0, 2 (two bytes), then one more 1.
        {"RLE4", 4, 2, {4, 0x12, 0, 0, 0, 3, 0x30, 0x20, 1, 0x10, 0, 1}, {{3, 0, 2, 1}, {1, 2, 1, 2}}},
    };
    for (const RleCase& c : cases) {
        BitmapParts p;
        p.width = 4;
        p.height = 2;
        p.bits = c.bits;
        p.compression = c.compression;
        p.colorsUsed = 4;
        p.palette.assign(kColours, kColours + 4);
        p.pixels = c.stream;
        std::vector<uint8> bytes = BuildBitmap(p);
        Canvas* picture = DecodePicture(bytes.data(), bytes.size());
        ASSERT_NE(picture, nullptr) << c.name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                int index = c.rows[y][x];
                EXPECT_EQ(PixelAt(picture, x, y), index < 0 ? 0u : kColours[index])
                    << c.name << " " << x << "," << y;
            }
        DeleteCanvas(picture);
    }
}

TEST(BitmapDecoder, DamagedAndHostileHeadersAreRefused) {
    const std::vector<uint8> good = EncodeCase({"8-bit", 40, 8, 0, {}, false, true});
    Canvas* decoded = DecodePicture(good.data(), good.size());
    ASSERT_NE(decoded, nullptr);
    DeleteCanvas(decoded);

    // Truncated anywhere: inside the file header, the info header, the
    // colour table or the pixels.
    for (size_t length :
         {(size_t)0, (size_t)2, (size_t)13, (size_t)20, (size_t)53, (size_t)60, good.size() - 1}) {
        std::vector<uint8> cut(good.begin(), good.begin() + (long)length);
        EXPECT_EQ(DecodePicture(cut.data(), cut.size()), nullptr) << "cut to " << length;
    }

    struct Damage {
        const char* name;
        size_t at;  // offset in the file
        uint32 value;
        int width;  // bytes written
    };
    const Damage damages[] = {
        {"header size 20", 14, 20, 4},
        {"width 0", 18, 0, 4},
        {"height 0", 22, 0, 4},
        {"width 40000", 18, 40000, 4},
        {"height -40000", 22, (uint32)-40000, 4},
        {"huge area", 18, 30000, 4},  // with height 30000 below
        {"7 bits", 28, 7, 2},
        {"JPEG inside", 30, 4, 4},
        {"RLE8 with 24 bits", 28, 24, 2},
        {"pixel offset past the end", 10, 100000, 4},
        {"pixel offset inside the header", 10, 20, 4},
        {"colour table past the end", 46, 0x01000000, 4},
    };
    for (const Damage& d : damages) {
        std::vector<uint8> bad = good;
        for (int k = 0; k < d.width; ++k) bad[d.at + k] = (uint8)(d.value >> (8 * k));
        if (strcmp(d.name, "huge area") == 0)
            for (int k = 0; k < 4; ++k) bad[22 + k] = (uint8)(30000u >> (8 * k));
        if (strcmp(d.name, "RLE8 with 24 bits") == 0) bad[30] = 1;
        // Without the file header the colour table length decides too.
        bool dib = strcmp(d.name, "colour table past the end") == 0;
        Canvas* c = dib ? DecodeDib(bad.data() + 14, bad.size() - 14) : DecodePicture(bad.data(), bad.size());
        EXPECT_EQ(c, nullptr) << d.name;
        DeleteCanvas(c);
    }

    // Bit fields with a hole in a mask, and top-down run lengths.
    std::vector<uint8> holes =
        EncodeCase({"holes", 40, 32, 3, {0x00FF00F0, 0x0000FF00, 0x00FF0000}, false, true});
    EXPECT_EQ(DecodePicture(holes.data(), holes.size()), nullptr);
    BitmapParts rle;
    rle.width = 4;
    rle.height = -2;
    rle.bits = 8;
    rle.compression = 1;
    rle.palette.assign(kColours, kColours + 4);
    rle.pixels = {4, 1, 0, 1};
    std::vector<uint8> topDownRle = BuildBitmap(rle);
    EXPECT_EQ(DecodePicture(topDownRle.data(), topDownRle.size()), nullptr);
    // An absolute run cut off by the end of the data.
    rle.height = 2;
    rle.pixels = {0, 5, 1, 2};
    std::vector<uint8> cutRun = BuildBitmap(rle);
    EXPECT_EQ(DecodePicture(cutRun.data(), cutRun.size()), nullptr);
    // Not a picture at all.
    const uint8 text[] = "this is not a picture";
    EXPECT_EQ(DecodePicture(text, sizeof(text)), nullptr);
    EXPECT_EQ(LoadPictureFile(""), nullptr);
    EXPECT_EQ(LoadPictureFile("/nonexistent/picture.bmp"), nullptr);
}

void AppendBytes(void* context, void* data, int size) {
    std::vector<uint8>* out = (std::vector<uint8>*)context;
    out->insert(out->end(), (uint8*)data, (uint8*)data + size);
}

TEST(BitmapDecoder, PngAndJpegPictures) {
    uint8 rgb[4 * 3 * 3];
    for (int k = 0; k < 12; ++k) {
        rgb[3 * k] = (uint8)(20 * k);
        rgb[3 * k + 1] = (uint8)(255 - 7 * k);
        rgb[3 * k + 2] = 99;
    }
    std::vector<uint8> png;
    ASSERT_NE(stbi_write_png_to_func(AppendBytes, &png, 4, 3, 3, rgb, 12), 0);
    Canvas* picture = DecodePicture(png.data(), png.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 4);
    EXPECT_EQ(picture->height, 3);
    EXPECT_EQ(memcmp(picture->pixels, rgb, sizeof(rgb)), 0);
    DeleteCanvas(picture);
    // A damaged PNG is refused.
    png.resize(png.size() / 2);
    EXPECT_EQ(DecodePicture(png.data(), png.size()), nullptr);

    // A flat JPEG comes back close to its colour.
    uint8 flat[16 * 16 * 3];
    for (int k = 0; k < 256; ++k) {
        flat[3 * k] = 200;
        flat[3 * k + 1] = 60;
        flat[3 * k + 2] = 30;
    }
    std::vector<uint8> jpeg;
    ASSERT_NE(stbi_write_jpg_to_func(AppendBytes, &jpeg, 16, 16, 3, flat, 100), 0);
    picture = DecodePicture(jpeg.data(), jpeg.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 16);
    RGBPixel p = GetCanvasPixel(picture, 7, 7);
    EXPECT_NEAR(p.red, 200, 3);
    EXPECT_NEAR(p.green, 60, 3);
    EXPECT_NEAR(p.blue, 30, 3);
    DeleteCanvas(picture);
    // A Huffman table that claims more than 256 symbols is refused before
    // the decoder would write past its tables.
    for (size_t k = 0; k + 21 < jpeg.size(); ++k) {
        if (jpeg[k] == 0xFF && jpeg[k + 1] == 0xC4) {
            for (size_t n = 0; n < 16; ++n) jpeg[k + 5 + n] = 255;
            break;
        }
    }
    EXPECT_EQ(DecodePicture(jpeg.data(), jpeg.size()), nullptr);
}

// PNG chunks around a zlib stream: a grey picture of width x height.
std::vector<uint8> PngAround(uint32 width, uint32 height, const std::vector<uint8>& zlibStream) {
    std::vector<uint8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* kind, const std::vector<uint8>& body) {
        std::vector<uint8> typed(kind, kind + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        const uint32 length = (uint32)body.size(), crc = stbiw__crc32(typed.data(), (int)typed.size());
        for (int k = 3; k >= 0; --k) png.push_back((uint8)(length >> (8 * k)));
        png.insert(png.end(), typed.begin(), typed.end());
        for (int k = 3; k >= 0; --k) png.push_back((uint8)(crc >> (8 * k)));
    };
    std::vector<uint8> header;
    for (uint32 v : {width, height})
        for (int k = 3; k >= 0; --k) header.push_back((uint8)(v >> (8 * k)));
    header.insert(header.end(), {8, 0, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", zlibStream);
    chunk("IEND", {});
    return png;
}

std::vector<uint8> Deflated(const std::vector<uint8>& raw) {
    int length = 0;
    uint8* z = stbi_zlib_compress((uint8*)raw.data(), (int)raw.size(), &length, 8);
    std::vector<uint8> out(z, z + length);
    STBIW_FREE(z);
    return out;
}

// Pictures whose data cannot be what their header claims are refused before
// the decoder allocates or inflates for them: a PNG whose image data inflates
// to far more than its rows (a decompression bomb), PNGs and JPEGs that claim
// more pixels than their data can fill (comments do not count), and a JPEG
// of more scans than any picture needs.
TEST(BitmapDecoder, PicturesAreHeldToWhatTheirDataHolds) {
    // 16 x 16 grey: 16 rows of a filter byte and 16 samples.
    std::vector<uint8> rows(16 * 17, 0);
    for (size_t k = 0; k < rows.size(); ++k) rows[k] = k % 17 == 0 ? 0 : (uint8)(k * 3);
    std::vector<uint8> good = PngAround(16, 16, Deflated(rows));
    Canvas* picture = DecodePicture(good.data(), good.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 16);
    DeleteCanvas(picture);

    // The same rows followed by 16 MB of zeros in the stream.
    std::vector<uint8> bomb(rows);
    bomb.resize(16u << 20, 0);
    std::vector<uint8> bombPng = PngAround(16, 16, Deflated(bomb));
    EXPECT_LT(bombPng.size(), 256u << 10);
    EXPECT_EQ(DecodePicture(bombPng.data(), bombPng.size()), nullptr);

    // 30000 x 1000 claimed from the 16 x 16 picture's data.
    std::vector<uint8> claims = PngAround(30000, 1000, Deflated(rows));
    EXPECT_EQ(DecodePicture(claims.data(), claims.size()), nullptr);

    // A JPEG whose frame claims 5000 x 5000 pixels, padded with comments.
    uint8 flat[16 * 16];
    memset(flat, 120, sizeof flat);
    std::vector<uint8> jpeg;
    ASSERT_NE(stbi_write_jpg_to_func(AppendBytes, &jpeg, 16, 16, 1, flat, 90), 0);
    picture = DecodePicture(jpeg.data(), jpeg.size());
    ASSERT_NE(picture, nullptr);
    DeleteCanvas(picture);
    std::vector<uint8> padded(jpeg.begin(), jpeg.begin() + 2);
    for (int k = 0; k < 400; ++k) {
        padded.insert(padded.end(), {0xFF, 0xFE, 0xFF, 0xFF});
        padded.resize(padded.size() + 0xFFFD, 'c');
    }
    padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
    for (size_t k = 0; k + 9 < padded.size(); ++k) {
        if (padded[k] == 0xFF && padded[k + 1] == 0xC0) {
            padded[k + 5] = 5000 >> 8;
            padded[k + 6] = 5000 & 255;
            padded[k + 7] = 5000 >> 8;
            padded[k + 8] = 5000 & 255;
            break;
        }
    }
    EXPECT_GT(padded.size(), 25u << 20);
    EXPECT_EQ(DecodePicture(padded.data(), padded.size()), nullptr);

    // The picture's scan repeated 101 times.
    size_t scan = 0;
    for (size_t k = 0; k + 1 < jpeg.size(); ++k)
        if (jpeg[k] == 0xFF && jpeg[k + 1] == 0xDA) scan = k;
    std::vector<uint8> scans(jpeg.begin(), jpeg.begin() + (long)scan);
    for (int k = 0; k < 101; ++k) scans.insert(scans.end(), jpeg.begin() + (long)scan, jpeg.end() - 2);
    scans.insert(scans.end(), {0xFF, 0xD9});
    EXPECT_EQ(DecodePicture(scans.data(), scans.size()), nullptr);

    // Entropy-coded data that ends inside a code takes more bits than it
    // has; the refill after it stops instead of shifting by 32 or more (the
    // sanitizer build ends the test on such a shift).
    // And a Huffman table of too many symbols ahead of the frame, which
    // reading the header alone would build, and a code whose symbol lies
    // outside its table.
    for (const char* name : {"bits-overrun.jpg", "huffman-before-frame.jpg", "huffman-symbol-outside.jpg"}) {
        std::ifstream in(std::string(LUSTRATA_TEST_DATA) + "/hostile/" + name, std::ios::binary);
        std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 400u) << name;
        EXPECT_EQ(DecodePicture(bytes.data(), bytes.size()), nullptr) << name;
    }
}
}  // namespace
