// The quick PNG reader against libpng: for every filter, every 8-bit colour
// type it takes, image data in one chunk or many and a resolution, it gives
// libpng's samples and metadata; every other file (palette, transparency,
// profile, 16 bits, interlace, a damaged chunk, data cut short) it leaves to
// libpng, so PNG reading as a whole keeps libpng's result and message.
#include <gtest/gtest.h>
#include <png.h>

#include <string.h>

#include <string>
#include <vector>

#include "image_codecs.h"

namespace {

// One kind of PNG file to write, and whether the quick reader is expected to take it. The variants
// it should refuse test the path through libpng instead.
struct Variant {
    const char* name;
    int colourType;
    int bitDepth;
    int filters;      // libpng's PNG_FILTER_* choice
    int chunkBytes;   // libpng's IDAT size
    bool resolution;  // a pHYs chunk
    bool transparency, profile, interlaced;
    bool quick;  // taken by the quick reader
};

// libpng's write callback: the pointer handed to png_set_write_fn comes back as the vector, and
// each block is added at its end. A block need not match a chunk or a row.
void Append(png_structp png, png_bytep data, png_size_t length) {
    std::vector<uint8_t>* bytes = (std::vector<uint8_t>*)png_get_io_ptr(png);
    bytes->insert(bytes->end(), data, data + length);
}
// The bytes go straight to memory, so nothing waits to be flushed.
void Flush(png_structp) {}

// A picture of varied bytes (smooth parts, edges and noise) as a PNG.
std::vector<uint8_t> MakePng(const Variant& v, int32_t width, int32_t height) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero.
    // The empty result tells the caller that there is no file to test.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << v.name << ": libpng could not write it";
        return {};
    }
    png_set_write_fn(png, &bytes, Append, Flush);
    png_set_IHDR(png, info, width, height, v.bitDepth, v.colourType,
                 v.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, v.filters);
    // The compression buffer's size limits each IDAT chunk: 64 spreads the image data over many
    // chunks, while 1 << 20 keeps these small pictures in one.
    png_set_compression_buffer_size(png, v.chunkBytes);
    // The two axes differ, about 96 and 72 pixels per inch, so a reader that swaps them is
    // noticed.
    if (v.resolution) png_set_pHYs(png, info, 3780, 2835, PNG_RESOLUTION_METER);
    png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {10, 20, 30}};
    if (v.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 4);
    if (v.transparency) {
        // A palette takes one alpha for each entry, and the entries past the two given stay
        // opaque. Other colour types take a single key colour instead, here 7 in every channel.
        png_color_16 key = {0, 7, 7, 7, 7};
        png_byte alpha[2] = {0, 128};
        png_set_tRNS(png, info, alpha, v.colourType == PNG_COLOR_TYPE_PALETTE ? 2 : 0,
                     v.colourType == PNG_COLOR_TYPE_PALETTE ? nullptr : &key);
    }
    std::vector<png_byte> icc;
    if (v.profile) {
        // A display profile of RGB that libpng takes: the header and one text tag.
        icc.assign(400, 0);
        auto put = [&](size_t at, const char* four) { memcpy(&icc[at], four, 4); };
        // ICC profiles store numbers with the highest byte first, whatever the machine's own
        // order.
        auto put32 = [&](size_t at, uint32_t value) {
            for (int k = 0; k < 4; ++k) icc[at + k] = (png_byte)(value >> (24 - 8 * k));
        };
        put32(0, 400);
        put32(8, 0x02100000);
        put(12, "mntr");
        put(16, "RGB ");
        put(20, "XYZ ");
        put(36, "acsp");
        put32(68, 0x0000F6D6);  // D50
        put32(72, 0x00010000);
        put32(76, 0x0000D32D);
        // The tag table: one tag, whose data starts at 144 and is 256 bytes long. 144 + 256 = 400
        // agrees with the size at offset 0; change one and the others must follow.
        put32(128, 1);
        put(132, "cprt");
        put32(136, 144);
        put32(140, 256);
        put(144, "text");
        // The text starts after the tag's 4-byte type and 4 reserved bytes. The values stay within
        // 32..121, so they are printable characters.
        for (size_t i = 152; i < 400; ++i) icc[i] = (png_byte)(32 + (i * 2654435761u >> 13) % 90);
        png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE, icc.data(), (png_uint_32)icc.size());
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    // For 4-bit grey this is more than a packed row needs; libpng then reads only the first half
    // of the buffer.
    const size_t rowBytes = (size_t)width * channels * (v.bitDepth == 16 ? 2 : 1);
    std::vector<png_byte> row(rowBytes);
    // When interlaced, libpng wants the whole picture once for each of its seven passes and picks
    // the pixels of that pass itself.
    const int passes = v.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; pass++) {
        // Restarted in every pass, so that each pass is given the same picture.
        uint32_t noise = 12345;
        for (int32_t y = 0; y < height; y++) {
            for (size_t i = 0; i < rowBytes; i++) {
                noise = noise * 1103515245u + 12345u;
                const int smooth = (int)(i * 3 + y * 5) & 255;
                // Rows take turns: noise over the full byte range, small values 0..2, and runs of
                // nine bytes at 200 between stretches of a ramp. The filters thus meet large, tiny
                // and wrapping differences, also between a row and the one above.
                row[i] = (png_byte)(y % 3 == 0         ? (noise >> 16)
                                    : y % 3 == 1       ? (noise >> 16) % 3
                                    : (i / 9) % 3 == 0 ? 200
                                                       : smooth);
                // The palette has four entries, so an index must stay within 0..3.
                if (v.colourType == PNG_COLOR_TYPE_PALETTE) row[i] &= 3;
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

TEST(PngQuickReader, GivesLibpngsPixelsOrLeavesTheFileToIt) {
    const int kGrey = PNG_COLOR_TYPE_GRAY, kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA, kRgb = PNG_COLOR_TYPE_RGB,
              kRgba = PNG_COLOR_TYPE_RGB_ALPHA;
    const Variant variants[] = {
        {"grey, no filter", kGrey, 8, PNG_FILTER_NONE, 8192, false, false, false, false, true},
        {"grey, sub", kGrey, 8, PNG_FILTER_SUB, 8192, true, false, false, false, true},
        {"grey + alpha, up", kGreyAlpha, 8, PNG_FILTER_UP, 8192, false, false, false, false, true},
        {"rgb, average", kRgb, 8, PNG_FILTER_AVG, 8192, false, false, false, false, true},
        {"rgb, paeth", kRgb, 8, PNG_FILTER_PAETH, 8192, true, false, false, false, true},
        {"rgb, every filter, small chunks", kRgb, 8, PNG_ALL_FILTERS, 64, false, false, false, false, true},
        {"rgba, every filter, one chunk", kRgba, 8, PNG_ALL_FILTERS, 1 << 20, true, false, false, false,
         true},
        {"rgba, paeth", kRgba, 8, PNG_FILTER_PAETH, 300, false, false, false, false, true},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, PNG_FILTER_NONE, 8192, false, false, false, false, false},
        {"palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, PNG_FILTER_NONE, 8192, false, true, false, false,
         false},
        {"rgb with a colour key", kRgb, 8, PNG_ALL_FILTERS, 8192, false, true, false, false, false},
        {"rgb with a profile", kRgb, 8, PNG_ALL_FILTERS, 8192, false, false, true, false, false},
        {"rgb, 16 bits", kRgb, 16, PNG_ALL_FILTERS, 8192, false, false, false, false, false},
        {"grey, 4 bits", kGrey, 4, PNG_ALL_FILTERS, 8192, false, false, false, false, false},
        {"rgb, interlaced", kRgb, 8, PNG_ALL_FILTERS, 8192, false, false, false, true, false},
    };
    for (const Variant& v : variants) {
        // A width of 1 gives rows in which no pixel has a left neighbour, which the sub, average
        // and Paeth filters have to treat as zero.
        for (int32_t width : {1, 37, 300}) {
            const int32_t height = width == 1 ? 2 : 23;
            const std::vector<uint8_t> file = MakePng(v, width, height);
            ASSERT_FALSE(file.empty()) << v.name;
            DecodedImage quick, slow;
            std::string quickError, slowError;
            // Called directly to learn whether the quick reader takes the file. DecodePng below
            // fills the same image again, so it has to replace whatever this call left there.
            const bool taken = DecodePngQuickly(file.data(), file.size(), &quick);
            EXPECT_EQ(taken, v.quick) << v.name;
            // libpng's result is the reference for every variant, including those the quick reader
            // refuses.
            ASSERT_TRUE(DecodePngWithLibpng(file.data(), file.size(), &slow, &slowError)) << v.name;
            ASSERT_TRUE(DecodePng(file.data(), file.size(), &quick, &quickError)) << v.name;
            EXPECT_EQ(quick.width, slow.width) << v.name;
            EXPECT_EQ(quick.height, slow.height) << v.name;
            EXPECT_EQ(quick.channels, slow.channels) << v.name;
            // Compared inside EXPECT_TRUE, so a mismatch prints the variant and width rather than
            // all the samples.
            EXPECT_TRUE(quick.samples == slow.samples) << v.name << ", " << width << " wide";
            EXPECT_EQ(quick.wasSixteenBit, slow.wasSixteenBit) << v.name;
            EXPECT_EQ(quick.metadata.hasResolution, slow.metadata.hasResolution) << v.name;
            EXPECT_EQ(quick.metadata.xPixelsPerInch, slow.metadata.xPixelsPerInch) << v.name;
            EXPECT_EQ(quick.metadata.yPixelsPerInch, slow.metadata.yPixelsPerInch) << v.name;
            EXPECT_TRUE(quick.metadata.iccProfile == slow.metadata.iccProfile) << v.name;
        }
    }
}

// Damage the quick reader notices goes to libpng, which names it: a wrong
// checksum, a file cut inside the image data.
TEST(PngQuickReader, DamagedFilesKeepLibpngsMessage) {
    // Chunks of 64 bytes put most of the file into a long run of IDAT chunks, so the cut at half
    // its length falls inside the image data.
    const Variant v = {"rgb", PNG_COLOR_TYPE_RGB, 8, PNG_FILTER_NONE, 64, false, false, false, false, true};
    const std::vector<uint8_t> good = MakePng(v, 40, 30);
    size_t firstData = 0;
    // Walks the chunks from behind the 8-byte signature. A chunk is a 4-byte length, a 4-byte
    // type, the data and a 4-byte checksum, hence length + 12 to reach the next one.
    for (size_t at = 8; at + 8 < good.size();) {
        const uint32_t length =
            (uint32_t)good[at] << 24 | good[at + 1] << 16 | good[at + 2] << 8 | good[at + 3];
        if (memcmp(&good[at + 4], "IDAT", 4) == 0) {
            firstData = at;
            break;
        }
        at += length + 12;
    }
    // 0 would mean that no IDAT was found, and the damage below would then hit some other part of
    // the file.
    ASSERT_GT(firstData, 0u);
    std::vector<std::vector<uint8_t>> damaged;
    damaged.push_back(good);
    // 20 bytes in is 8 bytes of length and type plus 12 of data, so the change lands in the
    // compressed bytes, and the stored checksum no longer matches.
    damaged.back()[firstData + 20] ^= 0x55;  // data changed under its checksum
    damaged.push_back(std::vector<uint8_t>(good.begin(), good.begin() + (long)(good.size() / 2)));
    for (const std::vector<uint8_t>& file : damaged) {
        DecodedImage quick, slow;
        std::string quickError, slowError;
        EXPECT_FALSE(DecodePngQuickly(file.data(), file.size(), &quick));
        const bool slowOk = DecodePngWithLibpng(file.data(), file.size(), &slow, &slowError);
        const bool quickOk = DecodePng(file.data(), file.size(), &quick, &quickError);
        // libpng's own verdict is not fixed here: whether it accepts or rejects the file,
        // DecodePng must give the same answer and the same message.
        EXPECT_EQ(quickOk, slowOk);
        EXPECT_EQ(quickError, slowError);
    }
}

}  // namespace
