// TIFF files of every layout the reader takes give the same upright pixels
// (orientations, strips and tiles, sample formats, planes), and damaged or
// hostile ones are refused with their cause before the pixels are allocated.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <tiffio.h>

#include <functional>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"

namespace {

const int kW = 6, kH = 4;

// The upright test picture: red, green and blue of pixel (x, y).
uint8_t Upright(int x, int y, int k) {
    return (uint8_t)(k == 0 ? 40 * x + 7 : k == 1 ? 60 * y + 3 : 11 * (x + kW * y));
}

// How a TIFF is laid out, and the bytes of one stored sample.
struct TiffShape {
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t samples = 3;
    uint16_t bits = 8;
    uint16_t format = SAMPLEFORMAT_UINT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t compression = COMPRESSION_NONE;
    bool tiled = false;
    uint32_t width = kW, height = kH;
    bool palette = false;
};

// Writes a TIFF whose stored sample k of stored pixel (c, r) is value(c, r, k),
// packed at shape.bits (integers as given, floats from a double in 0..1).
std::vector<uint8_t> MakeTiff(const TiffShape& shape, const std::function<double(int, int, int)>& value) {
    char name[] = "/tmp/lustrata-tiff-XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    TIFF* tif = TIFFOpen(name, "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, shape.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, shape.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, shape.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, shape.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, shape.format);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, shape.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, shape.planar);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, shape.orientation);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, shape.compression);
    if (shape.compression == COMPRESSION_JPEG) TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
    if (shape.photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    if (shape.palette) {
        // Index i is the colour of upright-picture pixel i.
        std::vector<uint16_t> r(256, 0), g(256, 0), b(256, 0);
        for (int i = 0; i < kW * kH; ++i) {
            r[i] = (uint16_t)(Upright(i % kW, i / kW, 0) * 257);
            g[i] = (uint16_t)(Upright(i % kW, i / kW, 1) * 257);
            b[i] = (uint16_t)(Upright(i % kW, i / kW, 2) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    const int planes = shape.planar == PLANARCONFIG_SEPARATE ? shape.samples : 1;
    const int perPixel = planes == 1 ? shape.samples : 1;
    // One packed row of `count` pixels from stored column c0, row r.
    auto pack = [&](int c0, int count, int r, int plane, uint8_t* out) {
        for (int c = 0; c < count; ++c) {
            for (int k = 0; k < perPixel; ++k) {
                const size_t index = (size_t)c * perPixel + k;
                const bool inside = c0 + c < (int)shape.width && r < (int)shape.height;
                const double v = inside ? value(c0 + c, r, plane + k) : 0;
                if (shape.format == SAMPLEFORMAT_IEEEFP) {
                    if (shape.bits == 32) {
                        float f = (float)v;
                        memcpy(out + 4 * index, &f, 4);
                    } else if (shape.bits == 64) {
                        memcpy(out + 8 * index, &v, 8);
                    } else {  // half: exact for the test's multiples of 1/1024 below 1
                        uint16_t h = 0;
                        if (v > 0) {
                            int e = 0;
                            const double m = frexp(v, &e);  // v = m * 2^e, m in [0.5, 1)
                            h = (uint16_t)(((e + 14) << 10) | ((int)lround(m * 2048) & 1023));
                        }
                        memcpy(out + 2 * index, &h, 2);
                    }
                } else if (shape.bits >= 8) {
                    const uint64_t u = (uint64_t)(int64_t)v;
                    memcpy(out + shape.bits / 8 * index, &u, shape.bits / 8);  // little-endian machine
                } else {
                    const size_t bit = index * shape.bits;
                    out[bit / 8] |= (uint8_t)((uint64_t)v << (8 - shape.bits - bit % 8));
                }
            }
        }
    };
    if (shape.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        std::vector<uint8_t> tile((size_t)TIFFTileSize(tif));
        const size_t rowBytes = (size_t)TIFFTileRowSize(tif);
        for (int plane = 0; plane < planes; ++plane) {
            for (uint32_t y0 = 0; y0 < shape.height; y0 += 16) {
                for (uint32_t x0 = 0; x0 < shape.width; x0 += 16) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int y = 0; y < 16; ++y) pack(x0, 16, y0 + y, plane, tile.data() + rowBytes * y);
                    TIFFWriteTile(tif, tile.data(), x0, y0, 0, (uint16_t)plane);
                }
            }
        }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, shape.compression == COMPRESSION_NONE ? 2 : shape.height);
        std::vector<uint8_t> row((size_t)TIFFScanlineSize(tif) + 8);
        for (int plane = 0; plane < planes; ++plane) {
            for (uint32_t r = 0; r < shape.height; ++r) {
                std::fill(row.begin(), row.end(), 0);
                pack(0, shape.width, r, plane, row.data());
                TIFFWriteScanline(tif, row.data(), r, (uint16_t)plane);
            }
        }
    }
    TIFFClose(tif);
    FILE* f = fopen(name, "rb");
    std::vector<uint8_t> bytes;
    for (int c; (c = fgetc(f)) != EOF;) bytes.push_back((uint8_t)c);
    fclose(f);
    remove(name);
    return bytes;
}

// Where stored pixel (c, r) comes from in the upright picture, for each
// orientation: 2 mirrored, 3 turned half round, 4 flipped, 5 transposed,
// 6 turned a quarter anticlockwise, 7 transposed the other way, 8 turned a
// quarter clockwise.
void UprightOf(uint16_t orientation, int c, int r, int* x, int* y) {
    switch (orientation) {
        case 1:
            *x = c, *y = r;
            break;
        case 2:
            *x = kW - 1 - c, *y = r;
            break;
        case 3:
            *x = kW - 1 - c, *y = kH - 1 - r;
            break;
        case 4:
            *x = c, *y = kH - 1 - r;
            break;
        case 5:
            *x = r, *y = c;
            break;
        case 6:
            *x = kW - 1 - r, *y = c;
            break;
        case 7:
            *x = kW - 1 - r, *y = kH - 1 - c;
            break;
        default:
            *x = r, *y = kH - 1 - c;
            break;
    }
}

// The entry of a one-value field in a little-endian TIFF's first directory
// (0 when it is absent), and the size of its value.
size_t TagEntry(const std::vector<uint8_t>& tiff, uint16_t tag, int* size) {
    auto get = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int k = n - 1; k >= 0; --k) v = v << 8 | tiff[at + k];
        return v;
    };
    const size_t ifd = get(4, 4);
    for (uint32_t i = 0, n = get(ifd, 2); i < n; ++i) {
        const size_t entry = ifd + 2 + 12 * i;
        if (get(entry, 2) != tag) continue;
        *size = get(entry + 2, 2) == TIFF_SHORT ? 2 : 4;
        return entry;
    }
    ADD_FAILURE() << "no tag " << tag;
    return 0;
}

void PutTag(std::vector<uint8_t>* tiff, uint16_t tag, uint32_t value) {
    int size = 0;
    const size_t entry = TagEntry(*tiff, tag, &size);
    for (int k = 0; entry != 0 && k < size; ++k) (*tiff)[entry + 8 + k] = (uint8_t)(value >> (8 * k));
}

uint32_t GetTag(const std::vector<uint8_t>& tiff, uint16_t tag) {
    int size = 0;
    const size_t entry = TagEntry(tiff, tag, &size);
    uint32_t v = 0;
    for (int k = size - 1; entry != 0 && k >= 0; --k) v = v << 8 | tiff[entry + 8 + k];
    return v;
}

Picture DecodeOk(const std::vector<uint8_t>& bytes, const std::string& what) {
    Picture p;
    std::string error;
    EXPECT_TRUE(DecodeImageBytes(bytes.data(), bytes.size(), "x.tif", &p, &error)) << what << ": " << error;
    return p;
}

TEST(TiffFiles, EveryOrientationStripsTilesAndPalettesGiveTheUprightPicture) {
    for (uint16_t o = 1; o <= 8; ++o) {
        for (int form = 0; form < 4; ++form) {
            TiffShape shape;
            shape.orientation = o;
            shape.tiled = form % 2 == 1;
            shape.palette = form >= 2;  // through libtiff's RGBA reader
            if (shape.palette) {
                shape.photometric = PHOTOMETRIC_PALETTE;
                shape.samples = 1;
            }
            if (o >= 5) std::swap(shape.width, shape.height);
            auto value = [&](int c, int r, int k) {
                int x = 0, y = 0;
                UprightOf(o, c, r, &x, &y);
                return (double)(shape.palette ? x + kW * y : Upright(x, y, k));
            };
            const std::string what = "orientation " + std::to_string(o) + " form " + std::to_string(form);
            Picture p = DecodeOk(MakeTiff(shape, value), what);
            ASSERT_EQ(p.width, kW) << what;
            ASSERT_EQ(p.height, kH) << what;
            ASSERT_EQ(p.planes, 3) << what;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(p.pixels[(y * kW + x) * 3 + k], Upright(x, y, k))
                            << what << " at " << x << ", " << y;
        }
    }
}

TEST(TiffFiles, SampleFormatsAndPlanesGiveExactEightBitSamples) {
    // Grey level g(x, y) = 10 * (x + 6 y), stored at each depth and format.
    auto grey = [](int x, int y) { return 10 * (x + kW * y); };
    struct Case {
        const char* what;
        TiffShape shape;
        std::function<double(int)> stored;  // from the 8-bit grey level
        std::function<int(int)> expected;   // the 8-bit sample read back
    };
    auto greyShape = [](uint16_t bits, uint16_t format) {
        TiffShape s;
        s.photometric = PHOTOMETRIC_MINISBLACK;
        s.samples = 1;
        s.bits = bits;
        s.format = format;
        return s;
    };
    TiffShape white = greyShape(8, SAMPLEFORMAT_UINT);
    white.photometric = PHOTOMETRIC_MINISWHITE;
    TiffShape tiledHalf = greyShape(16, SAMPLEFORMAT_IEEEFP);
    tiledHalf.tiled = true;
    const Case cases[] = {
        {"8-bit", greyShape(8, SAMPLEFORMAT_UINT), [](int g) { return g; }, [](int g) { return g; }},
        {"16-bit", greyShape(16, SAMPLEFORMAT_UINT), [](int g) { return g * 256 + 255; },
         [](int g) { return g; }},
        {"32-bit", greyShape(32, SAMPLEFORMAT_UINT), [](int g) { return g * 16843009.0 + 5; },
         [](int g) { return g; }},
        {"signed 8-bit", greyShape(8, SAMPLEFORMAT_INT), [](int g) { return g - 128; },
         [](int g) { return g; }},
        {"signed 16-bit", greyShape(16, SAMPLEFORMAT_INT), [](int g) { return g * 256 - 32768; },
         [](int g) { return g; }},
        {"4-bit", greyShape(4, SAMPLEFORMAT_UINT), [](int g) { return g / 17; },
         [](int g) { return g / 17 * 17; }},
        {"2-bit", greyShape(2, SAMPLEFORMAT_UINT), [](int g) { return g / 85; },
         [](int g) { return g / 85 * 85; }},
        {"1-bit", greyShape(1, SAMPLEFORMAT_UINT), [](int g) { return g >= 128; },
         [](int g) { return g >= 128 ? 255 : 0; }},
        {"minimum is white", white, [](int g) { return 255 - g; }, [](int g) { return g; }},
        // Floating point: g / 256 in 0..1, read back as round(255 g / 256).
        {"half float", greyShape(16, SAMPLEFORMAT_IEEEFP), [](int g) { return g / 256.0; },
         [](int g) { return (int)(255.0 * g / 256 + 0.5); }},
        {"tiled half float", tiledHalf, [](int g) { return g / 256.0; },
         [](int g) { return (int)(255.0 * g / 256 + 0.5); }},
        {"float", greyShape(32, SAMPLEFORMAT_IEEEFP), [](int g) { return g / 256.0; },
         [](int g) { return (int)(255.0 * g / 256 + 0.5); }},
        {"double", greyShape(64, SAMPLEFORMAT_IEEEFP), [](int g) { return g / 256.0; },
         [](int g) { return (int)(255.0 * g / 256 + 0.5); }},
    };
    for (const Case& c : cases) {
        Picture p =
            DecodeOk(MakeTiff(c.shape, [&](int x, int y, int) { return c.stored(grey(x, y)); }), c.what);
        ASSERT_EQ(p.width, kW) << c.what;
        ASSERT_EQ(p.planes, 1) << c.what;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(p.pixels[y * kW + x], c.expected(grey(x, y))) << c.what << " at " << x << ", " << y;
    }
    // Separate planes of RGB with alpha, in strips and in tiles, 8 and 16 bits.
    for (int form = 0; form < 4; ++form) {
        TiffShape shape;
        shape.samples = 4;
        shape.planar = PLANARCONFIG_SEPARATE;
        shape.tiled = form % 2 == 1;
        shape.bits = form < 2 ? 8 : 16;
        const std::string what = "planes, form " + std::to_string(form);
        // Tell libtiff that the fourth sample is unassociated alpha.
        std::vector<uint8_t> bytes = MakeTiff(shape, [&](int x, int y, int k) {
            const int v = k < 3 ? Upright(x, y, k) : 255 - 9 * (x + y);
            return shape.bits == 8 ? v : v * 257;
        });
        Picture p = DecodeOk(bytes, what);
        ASSERT_EQ(p.planes, 3) << what;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(p.pixels[(y * kW + x) * 3 + k], Upright(x, y, k)) << what;
    }
}

class TiffDamage : public CliTest {};

// Compressed strips that are cut short or zeroed, compressions libtiff does
// not decode and tiles outside the file are refused with their cause (and
// never allocate the picture they claim).
TEST_F(TiffDamage, DamagedAndHostileStripsAreRefused) {
    // A picture with detail, so that its compressed strips are long.
    auto detail = [](int x, int y, int k) {
        return (double)((x * 37 + y * 91 + k * 50) * 2654435761u >> 24 & 255);
    };
    TiffShape jpeg;
    jpeg.width = jpeg.height = 64;
    jpeg.compression = COMPRESSION_JPEG;
    TiffShape fax;
    fax.width = fax.height = 64;
    fax.photometric = PHOTOMETRIC_MINISWHITE;
    fax.samples = 1;
    fax.bits = 1;
    fax.compression = COMPRESSION_CCITTFAX4;
    auto bitonal = [&](int x, int y, int) { return (double)((int)detail(x, y, 0) & 1); };
    const std::vector<uint8_t> jpegFile = MakeTiff(jpeg, detail), faxFile = MakeTiff(fax, bitonal);
    DecodeOk(jpegFile, "JPEG");
    DecodeOk(faxFile, "G4");
    // JPEG's YCbCr, as cameras and scanners write it, reads as RGB near the
    // picture's colours.
    TiffShape ycbcr = jpeg;
    ycbcr.photometric = PHOTOMETRIC_YCBCR;
    auto smooth = [](int x, int y, int k) {
        return (double)(k == 0 ? 3 * x + 20 : k == 1 ? 2 * y + 60 : 150);
    };
    Picture colours = DecodeOk(MakeTiff(ycbcr, smooth), "YCbCr");
    ASSERT_EQ(colours.planes, 3);
    ASSERT_EQ(colours.width, 64);
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 64; x += 7)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(colours.pixels[(y * 64 + x) * 3 + k], smooth(x, y, k), 12) << x << ", " << y;

    // The single strip of each is the first data after the 8-byte header:
    // its middle third zeroed, or its byte count halved.
    auto damaged = [](std::vector<uint8_t> bytes, bool zero) {
        const uint32_t length = GetTag(bytes, TIFFTAG_STRIPBYTECOUNTS);
        if (zero) {
            for (size_t k = 8 + length / 3; k < 8 + 2 * length / 3; ++k) bytes[k] = 0;
        } else {
            PutTag(&bytes, TIFFTAG_STRIPBYTECOUNTS, length / 2);
        }
        return bytes;
    };
    WriteBytes(Path("jpeg-zeroed.tif"), damaged(jpegFile, true));
    WriteBytes(Path("jpeg-short.tif"), damaged(jpegFile, false));
    WriteBytes(Path("fax-zeroed.tif"), damaged(faxFile, true));
    WriteBytes(Path("fax-short.tif"), damaged(faxFile, false));
    // 20000 x 20000 in a few hundred bytes: an unknown compression, and tiles
    // that lie beyond the end of the file.
    TiffShape unknown;
    unknown.compression = COMPRESSION_ADOBE_DEFLATE;
    std::vector<uint8_t> unknownFile = MakeTiff(unknown, detail);
    PutTag(&unknownFile, TIFFTAG_IMAGEWIDTH, 20000);
    PutTag(&unknownFile, TIFFTAG_IMAGELENGTH, 20000);
    PutTag(&unknownFile, TIFFTAG_ROWSPERSTRIP, 20000);
    PutTag(&unknownFile, TIFFTAG_COMPRESSION, 12345);
    WriteBytes(Path("unknown.tif"), unknownFile);
    // A tiled picture whose tile lies beyond the end of the file.
    TiffShape tiled;
    tiled.tiled = true;
    tiled.compression = COMPRESSION_ADOBE_DEFLATE;
    std::vector<uint8_t> tiledFile = MakeTiff(tiled, detail);
    PutTag(&tiledFile, TIFFTAG_TILEOFFSETS, 0x7FFFFFF0u);
    WriteBytes(Path("tile-outside.tif"), tiledFile);
    // The same picture claiming tiles of 65520 x 65520 pixels (12 GB each).
    std::vector<uint8_t> hugeTiles = MakeTiff(tiled, detail);
    PutTag(&hugeTiles, TIFFTAG_TILEWIDTH, 65520);
    PutTag(&hugeTiles, TIFFTAG_TILELENGTH, 65520);
    WriteBytes(Path("huge-tiles.tif"), hugeTiles);
    struct Case {
        const char* file;
        const char* cause;
    };
    const Case cases[] = {
        {"jpeg-zeroed.tif", "JPEG"},
        {"jpeg-short.tif", "JPEG"},
        {"fax-zeroed.tif", "(TIFF)"},
        {"fax-short.tif", "(TIFF)"},
        {"unknown.tif", "compression 12345 is not supported"},
        {"tile-outside.tif", "tile 0 lies outside it"},
        {"huge-tiles.tif", "more than their data can hold"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Run(std::string("render ") + c.file + " out.png"), 0) << c.file;
        EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << c.file << ": " << stderr_;
        EXPECT_NE(stderr_.find(c.file), std::string::npos) << stderr_;
        EXPECT_NE(stderr_.find("(TIFF)"), std::string::npos) << stderr_;
        EXPECT_NE(stderr_.find(c.cause), std::string::npos) << c.file << ": " << stderr_;
        EXPECT_EQ(access(Path("out.png").c_str(), F_OK), -1) << c.file;
    }
}

}  // namespace
