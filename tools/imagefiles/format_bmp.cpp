// Windows bitmaps through the module's own decoder (every header kind, top-
// down, RLE4 and RLE8), with the alpha of 32-bit pictures and the
// resolution read here from the header. Written through stb's writer.
#include <string.h>

#include "image_codecs.h"
#include "pictures/bitmap_decoder.h"

namespace {

enum {
    kFileHeader = 14,
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiJpeg = 4,
    kBiPng = 5,
    kBiAlphaBitfields = 6,
};
const double kMetresPerInch = 0.0254;

uint32_t Get16(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}
uint32_t Get32(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// What the header says, as far as messages and alpha need it.
struct BmpHeader {
    uint32_t headerSize = 0;
    int64_t width = 0, height = 0;
    bool topDown = false;
    uint32_t bits = 0, compression = kBiRgb;
    uint64_t pixelOffset = 0;
    uint32_t alphaMask = 0;
    int32_t xPelsPerMetre = 0, yPelsPerMetre = 0;
};

bool ReadHeader(const uint8_t* data, size_t size, BmpHeader* h, std::string* error) {
    if (size < kFileHeader + 16) {
        *error = "the file ends early (in its header)";
        return false;
    }
    const uint8_t* dib = data + kFileHeader;
    h->pixelOffset = Get32(data + 10);
    h->headerSize = Get32(dib);
    if (h->headerSize == 12) {
        h->width = Get16(dib + 4);
        h->height = Get16(dib + 6);
        h->bits = Get16(dib + 10);
        return true;
    }
    static const uint32_t kSizes[] = {40, 52, 56, 64, 108, 124};
    bool known = false;
    for (uint32_t s : kSizes) known = known || h->headerSize == s;
    if (!known) {
        *error = "a bitmap header of " + std::to_string(h->headerSize) + " bytes is not read";
        return false;
    }
    if (size < kFileHeader + (size_t)h->headerSize) {
        *error = "the file ends early (in its header)";
        return false;
    }
    h->width = (int32_t)Get32(dib + 4);
    h->height = (int32_t)Get32(dib + 8);
    if (h->height < 0) {
        h->topDown = true;
        h->height = -h->height;
    }
    h->bits = Get16(dib + 14);
    h->compression = Get32(dib + 16);
    h->xPelsPerMetre = (int32_t)Get32(dib + 24);
    h->yPelsPerMetre = (int32_t)Get32(dib + 28);
    if (h->bits == 32 && h->compression == kBiRgb) h->alphaMask = 0xFF000000u;
    if ((h->bits == 16 || h->bits == 32) &&
        (h->compression == kBiBitfields || h->compression == kBiAlphaBitfields)) {
        const size_t at = h->headerSize >= 56 ? 52 : h->compression == kBiAlphaBitfields ? 52 : 0;
        if (at != 0 && kFileHeader + at + 4 <= size) h->alphaMask = Get32(dib + at);
    }
    return true;
}

// The run of bits of a mask: where it starts and how wide it is; false
// when the mask has holes.
bool MaskRun(uint32_t mask, int* shift, int* width) {
    *shift = *width = 0;
    if (mask == 0) return false;
    while (((mask >> *shift) & 1u) == 0) ++*shift;
    while (*shift + *width < 32 && ((mask >> (*shift + *width)) & 1u) != 0) ++*width;
    return *shift + *width == 32 || (mask >> (*shift + *width)) == 0;
}

// The alpha of 16 and 32-bit pixels, wherever its mask puts it (its top 8
// bits, or a narrower one scaled up); none when every pixel's alpha is 0
// (such files leave the bits unused).
void ReadAlpha(const uint8_t* data, const BmpHeader& h, DecodedImage* out) {
    int shift = 0, width = 0;
    if ((h.bits != 16 && h.bits != 32) || !MaskRun(h.alphaMask, &shift, &width)) return;
    const size_t w = (size_t)h.width, rows = (size_t)h.height, bytes = h.bits / 8;
    const size_t stride = (w * bytes + 3) / 4 * 4;
    const uint8_t* pixels = data + h.pixelOffset;
    auto alphaAt = [&](size_t row, size_t x) {
        const uint8_t* p = pixels + row * stride + x * bytes;
        const uint32_t v = bytes == 4 ? Get32(p) : Get16(p);
        const uint32_t a = (v & h.alphaMask) >> shift;
        if (width >= 8) return (uint8_t)(a >> (width - 8));
        const uint32_t top = (1u << width) - 1;
        return (uint8_t)((a * 255 + top / 2) / top);
    };
    bool any = false;
    for (size_t row = 0; row < rows && !any; ++row)
        for (size_t x = 0; x < w && !any; ++x) any = alphaAt(row, x) != 0;
    if (!any) return;
    // Widen RGB to RGBA in place, from the last pixel back.
    out->samples.resize(w * rows * 4);
    for (size_t y = rows; y-- > 0;) {
        const size_t row = h.topDown ? y : rows - 1 - y;  // in the file
        for (size_t x = w; x-- > 0;) {
            const uint8_t* rgb = &out->samples[(y * w + x) * 3];
            const uint8_t r = rgb[0], g = rgb[1], b = rgb[2];
            uint8_t* p = &out->samples[(y * w + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = alphaAt(row, x);
        }
    }
    out->channels = 4;
}

// The kinds of bitmap the module's decoder reads, told from the header
// before anything is allocated for the pixels.
bool KindIsRead(const BmpHeader& h, std::string* error) {
    const uint32_t b = h.bits;
    bool read = false;
    if (h.compression == kBiRgb) read = b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32;
    if (h.compression == kBiRle8) read = b == 8 && !h.topDown;
    if (h.compression == kBiRle4) read = b == 4 && !h.topDown;
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields)
        read = (b == 16 || b == 32) && h.headerSize != 64;
    if (read) return true;
    if (h.compression == kBiJpeg || h.compression == kBiPng) {
        *error = std::string("a bitmap holding a ") + (h.compression == kBiJpeg ? "JPEG" : "PNG") +
                 " picture is not read";
    } else {
        *error = "a kind of bitmap that is not read (" + std::to_string(b) + " bits, compression " +
                 std::to_string(h.compression) + (h.topDown ? ", top-down" : "") + ")";
    }
    return false;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
    BmpHeader h;
    if (!ReadHeader(data, size, &h, error)) return false;
    // The pixels must be there before room is made for them: all rows of
    // an uncompressed picture, and for run lengths at least one byte per
    // 1024 pixels (a run of 255 pixels takes two).
    if (!KindIsRead(h, error) || !CheckImageLimits(h.width, h.height, 3, error)) return false;
    const uint64_t available = h.pixelOffset <= size ? size - h.pixelOffset : 0;
    const uint64_t stride = ((uint64_t)h.width * h.bits + 31) / 32 * 4;
    const bool plain =
        h.compression == kBiRgb || h.compression == kBiBitfields || h.compression == kBiAlphaBitfields;
    if (plain && stride * (uint64_t)h.height > available) {
        *error = "the file ends early (in its pixels)";
        return false;
    }
    if (!plain && !CheckClaimFitsFile(h.width, h.height, 8, 1024, available, error)) return false;
    // Room for alpha is made up front, so that the widening cannot fail.
    if (!AllocateSamples(h.width, h.height, h.alphaMask != 0 ? 4 : 3, out, error)) return false;
    bool outOfMemory = false;
    Canvas* canvas = DecodeBitmapFile(data, size, kMaxImagePixels, &outOfMemory);
    if (canvas == nullptr) {
        if (outOfMemory)
            *error =
                "out of memory for " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels";
        else if (h.compression == kBiRle8 || h.compression == kBiRle4)
            *error = "damaged run-length data";
        else
            *error = "damaged, or a kind of bitmap that is not read (" + std::to_string(h.bits) +
                     " bits, compression " + std::to_string(h.compression) + ")";
        out->samples.clear();
        return false;
    }
    const size_t count = (size_t)canvas->width * (size_t)canvas->height;
    out->samples.resize(count * 3);
    memcpy(out->samples.data(), canvas->pixels, count * 3);
    out->channels = 3;
    DeleteCanvas(canvas);
    ReadAlpha(data, h, out);
    if (h.xPelsPerMetre > 0 && h.yPelsPerMetre > 0) {
        out->metadata.hasResolution = true;
        out->metadata.xPixelsPerInch = h.xPelsPerMetre * kMetresPerInch;
        out->metadata.yPixelsPerInch = h.yPelsPerMetre * kMetresPerInch;
    }
    return true;
}
