// Hostile and unusual files of every format besides TIFF: valid ones read
// with the right pixels (bit-field alpha anywhere, any PNM maximum), small
// ones that claim huge pictures refused before allocating, unused chunks
// skipped, and colour profiles that an output cannot hold left out with a
// note so that every written file reads back.
#include <gtest/gtest.h>
#include <string.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"

namespace {

void Put16(std::vector<uint8_t>* b, uint32_t v) {
    b->push_back((uint8_t)v);
    b->push_back((uint8_t)(v >> 8));
}
void Put32(std::vector<uint8_t>* b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A 32-bit bitmap with a 108-byte header and the given masks; pixel i of
// the 3 x 2 picture (rows top to bottom) is `pixels[i]`.
std::vector<uint8_t> BitfieldBitmap(const uint32_t masks[4], const uint32_t pixels[6]) {
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(&b, 14 + 108 + 24);
    Put32(&b, 0);
    Put32(&b, 14 + 108);
    Put32(&b, 108);
    Put32(&b, 3);
    Put32(&b, (uint32_t)-2);  // top-down
    Put16(&b, 1);
    Put16(&b, 32);
    Put32(&b, 3);  // bit fields
    Put32(&b, 24);
    for (int k = 0; k < 4; ++k) Put32(&b, 0);
    for (int k = 0; k < 4; ++k) Put32(&b, masks[k]);
    b.resize(14 + 108, 0);
    for (int i = 0; i < 6; ++i) Put32(&b, pixels[i]);
    return b;
}

// An info-header bitmap of the given bits and compression claiming
// 20000 x 20000 pixels, in a hundred bytes.
std::vector<uint8_t> ClaimingBitmap(uint16_t bits, uint32_t compression) {
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(&b, 100);
    Put32(&b, 0);
    Put32(&b, 54);
    Put32(&b, 40);
    Put32(&b, 20000);
    Put32(&b, 20000);
    Put16(&b, 1);
    Put16(&b, bits);
    Put32(&b, compression);
    b.resize(100, 0x55);
    return b;
}

std::vector<uint8_t> Text(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> Encoded(const Picture& p, ImageFormat format, int compression = 1) {
    ImageWriteOptions options;
    options.format = format;
    options.compression = compression;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeImage(p, options, &bytes, &error)) << error;
    return bytes;
}

Picture Grey(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.planes = 1;
    for (int i = 0; i < w * h; ++i) p.pixels.push_back((uint8_t)(i * 37));
    return p;
}

// A PNG chunk with its length and CRC.
std::vector<uint8_t> PngChunk(const char* kind, const std::vector<uint8_t>& body) {
    const size_t n = body.size();
    std::vector<uint8_t> c(12 + n);
    memcpy(&c[4], kind, 4);
    if (n > 0) memcpy(&c[8], body.data(), n);
    const uint32_t crc = (uint32_t)crc32(0, &c[4], (uInt)(n + 4));
    for (int k = 0; k < 4; ++k) {
        c[k] = (uint8_t)(n >> (24 - 8 * k));
        c[8 + n + k] = (uint8_t)(crc >> (24 - 8 * k));
    }
    return c;
}

class HostileFiles : public CliTest {
   protected:
    Picture DecodeOk(const std::vector<uint8_t>& bytes, const std::string& what) {
        Picture p;
        std::string error;
        EXPECT_TRUE(DecodeImageBytes(bytes.data(), bytes.size(), what, &p, &error)) << what << ": " << error;
        return p;
    }
};

TEST_F(HostileFiles, BitFieldAlphaAnywhereAndAnyPnmMaximumReadExactly) {
    // Alpha in the low byte, blue, green and red above it; and a 16-bit
    // layout's worth of masks in a 32-bit pixel: 5 bits of alpha at the top.
    const uint32_t lowAlpha[4] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    const uint32_t pixels[6] = {0x10203040u, 0xFFFFFF80u, 0x00000001u, 0x7F7F7F00u, 0xA0B0C0FFu, 0x01020304u};
    Picture p = DecodeOk(BitfieldBitmap(lowAlpha, pixels), "low alpha");
    ASSERT_EQ(p.alpha.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.pixels[3 * i], pixels[i] >> 24) << i;
        EXPECT_EQ(p.pixels[3 * i + 1], (pixels[i] >> 16) & 255) << i;
        EXPECT_EQ(p.pixels[3 * i + 2], (pixels[i] >> 8) & 255) << i;
        EXPECT_EQ(p.alpha[i], pixels[i] & 255) << i;
    }
    const uint32_t narrow[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xF8000000u};
    p = DecodeOk(BitfieldBitmap(narrow, pixels), "narrow alpha");
    ASSERT_EQ(p.alpha.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.alpha[i], ((pixels[i] >> 27) * 255 + 15) / 31) << i;

    // PNM: each maximum scaled to 0..255, rounded; 255 and 65535 as they stand.
    struct Pnm {
        int maximum;
        std::vector<int> samples;
        std::vector<int> expected;
    };
    const Pnm cases[] = {
        {15, {0, 1, 7, 8, 15, 200}, {0, 17, 119, 136, 255, 255}},
        {1023, {0, 1, 2, 511, 512, 1023}, {0, 0, 0, 127, 128, 255}},
        {100, {0, 1, 50, 99, 100, 60}, {0, 3, 128, 252, 255, 153}},
        {255, {0, 1, 128, 254, 255, 7}, {0, 1, 128, 254, 255, 7}},
        {65535, {0, 255, 256, 65535, 32768, 4660}, {0, 0, 1, 255, 128, 18}},
    };
    for (const Pnm& c : cases) {
        std::vector<uint8_t> file = Text("P5\n3 2\n" + std::to_string(c.maximum) + "\n");
        for (int v : c.samples) {
            if (c.maximum > 255) file.push_back((uint8_t)(v >> 8));
            file.push_back((uint8_t)v);
        }
        p = DecodeOk(file, "PNM " + std::to_string(c.maximum));
        ASSERT_EQ(p.pixels.size(), 6u);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(p.pixels[i], c.expected[i]) << c.maximum << " sample " << i;
    }
}

TEST_F(HostileFiles, SmallFilesClaimingHugePicturesAreRefusedBeforeAllocating) {
    // A JPEG padded with 2 MB of comments whose frame claims 30000 x 30000
    // pixels: only its entropy-coded bytes count toward what it can hold.
    std::vector<uint8_t> jpeg = Encoded(Grey(16, 16), ImageFormat::Jpeg);
    std::vector<uint8_t> padded(jpeg.begin(), jpeg.begin() + 2);
    for (int k = 0; k < 32; ++k) {
        padded.insert(padded.end(), {0xFF, 0xFE, 0xFF, 0xFF});
        padded.resize(padded.size() + 0xFFFD, 'c');
    }
    padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
    for (size_t k = 0; k + 9 < padded.size(); ++k) {
        if (padded[k] == 0xFF && padded[k + 1] == 0xC0) {
            for (size_t at : {k + 5, k + 7}) {
                padded[at] = 30000 >> 8;
                padded[at + 1] = 30000 & 255;
            }
            break;
        }
    }
    WriteBytes(Path("comments.jpg"), padded);
    WriteBytes(Path("bits0.bmp"), ClaimingBitmap(0, 0));
    WriteBytes(Path("png-in.bmp"), ClaimingBitmap(0, 5));
    WriteBytes(Path("rle-claims.bmp"), ClaimingBitmap(8, 1));
    struct Case {
        const char* file;
        const char* cause;
    };
    const Case cases[] = {
        {"comments.jpg", "claims 30000 x 30000 pixels"},
        {"bits0.bmp", "(0 bits, compression 0)"},
        {"png-in.bmp", "a bitmap holding a PNG picture is not read"},
        {"rle-claims.bmp", "20000 x 20000"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Run(std::string("render ") + c.file + " out.png"), 0) << c.file;
        EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << c.file << ": " << stderr_;
        EXPECT_NE(stderr_.find(c.cause), std::string::npos) << c.file << ": " << stderr_;
    }
}

TEST_F(HostileFiles, TextChunksAreSkippedUnread) {
    // 64 MB of zeros as compressed text, and a text chunk whose compressed
    // stream is damaged: neither is inflated, so the picture reads as it is.
    std::vector<uint8_t> zeros(64u << 20, 0);
    uLongf length = compressBound((uLong)zeros.size());
    std::vector<uint8_t> deflated(length);
    ASSERT_EQ(compress2(deflated.data(), &length, zeros.data(), (uLong)zeros.size(), 9), Z_OK);
    deflated.resize(length);
    std::vector<uint8_t> text = Text("Comment");
    text.insert(text.end(), {0, 0});
    text.insert(text.end(), deflated.begin(), deflated.end());
    std::vector<uint8_t> broken = Text("Title");
    broken.insert(broken.end(), {0, 0, 0x78, 0x9C, 0xFF, 0xFF, 0xFF});
    const Picture grey = Grey(5, 4);
    std::vector<uint8_t> png = Encoded(grey, ImageFormat::Png);
    std::vector<uint8_t> chunks = PngChunk("zTXt", text), more = PngChunk("zTXt", broken);
    png.insert(png.begin() + 33, chunks.begin(), chunks.end());
    png.insert(png.end() - 12, more.begin(), more.end());
    Picture p = DecodeOk(png, "text chunks");
    EXPECT_EQ(p.pixels, grey.pixels);
}

// A minimal valid RGB display profile of `size` bytes (one text tag).
std::vector<uint8_t> Profile(size_t size) {
    std::vector<uint8_t> p(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) p[at + k] = (uint8_t)(v >> (24 - 8 * k));
    };
    put32(0, (uint32_t)size);
    put32(8, 0x02100000);
    memcpy(&p[12], "mntrRGB XYZ ", 12);
    memcpy(&p[36], "acsp", 4);
    put32(68, 0x0000F6D6);
    put32(72, 0x00010000);
    put32(76, 0x0000D32D);
    put32(128, 1);
    memcpy(&p[132], "cprt", 4);
    put32(136, 144);
    put32(140, 64);
    memcpy(&p[144], "text", 4);
    for (size_t i = 152; i < size; ++i) p[i] = (uint8_t)(i * 2654435761u >> 11);
    return p;
}

TEST_F(HostileFiles, ProfilesAnOutputCannotHoldAreLeftOutWithANote) {
    Picture p;
    p.width = 6;
    p.height = 5;
    p.planes = 3;
    for (int i = 0; i < 90; ++i) p.pixels.push_back((uint8_t)(i * 29));
    // An input whose profile is damaged (too short), and one whose profile
    // is 20 MB, more than JPEG's markers hold.
    p.metadata.iccProfile = Profile(400);
    std::vector<uint8_t> damaged = Encoded(p, ImageFormat::Tiff);
    const uint8_t kind[] = "mntrRGB XYZ ";
    auto at = std::search(damaged.begin(), damaged.end(), kind, kind + 12);
    ASSERT_NE(at, damaged.end());
    at[-9] = 0x7F;  // its length field no longer matches
    WriteBytes(Path("damaged-profile.tif"), damaged);
    p.metadata.iccProfile = Profile(20u << 20);
    WriteBytes(Path("large-profile.tif"), Encoded(p, ImageFormat::Tiff));
    struct Case {
        const char* args;
        const char* output;
        bool keepsProfile;
    };
    const Case cases[] = {
        {"render damaged-profile.tif out.png", "out.png", false},
        {"render damaged-profile.tif out.png --compression 6", "out.png", false},
        {"render damaged-profile.tif out.jpg", "out.jpg", false},
        {"render large-profile.tif out.jpg", "out.jpg", false},
        {"render large-profile.tif out.jpg --quality 50", "out.jpg", false},
        {"render large-profile.tif out.png --compression 6", "out.png", true},
        {"render large-profile.tif out.tif", "out.tif", true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(c.args), 0) << c.args << ": " << stderr_;
        EXPECT_EQ(stderr_.find("colour profile is not written") != std::string::npos, !c.keepsProfile)
            << c.args << ": " << stderr_;
        std::ifstream in(Path(c.output), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Picture back = DecodeOk(bytes, c.args);
        EXPECT_EQ(back.width, 6) << c.args;
        EXPECT_EQ(back.metadata.iccProfile.size(), c.keepsProfile ? 20u << 20 : 0u) << c.args;
        unlink(Path(c.output).c_str());
    }
}

}  // namespace
