// Windows bitmaps through the module's own decoder (every header kind, top-
// down, RLE4 and RLE8), with the alpha of 32-bit pictures and the
// resolution read here from the header. Written through stb's writer.
#include <string.h>

#include "image_codecs.h"
#include "pictures/bitmap_decoder.h"

namespace {

enum { kFileHeader = 14, kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6 };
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
    if (h->bits == 32 && (h->compression == kBiBitfields || h->compression == kBiAlphaBitfields)) {
        const size_t at = h->headerSize >= 56 ? 52 : h->compression == kBiAlphaBitfields ? 52 : 0;
        if (at != 0 && kFileHeader + at + 4 <= size) h->alphaMask = Get32(dib + at);
    }
    return true;
}

// The alpha byte of 32-bit pixels whose alpha mask is the top byte; none
// when every pixel's alpha is 0 (such files leave the byte unused).
void ReadAlpha(const uint8_t* data, const BmpHeader& h, DecodedImage* out) {
    if (h.alphaMask != 0xFF000000u) return;
    const size_t w = (size_t)h.width, rows = (size_t)h.height;
    const uint8_t* pixels = data + h.pixelOffset;
    bool any = false;
    for (size_t i = 0; i < w * rows && !any; ++i) any = pixels[4 * i + 3] != 0;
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
            p[3] = pixels[(row * w + x) * 4 + 3];
        }
    }
    out->channels = 4;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
    BmpHeader h;
    if (!ReadHeader(data, size, &h, error)) return false;
    // The pixels must be there before room is made for them: all rows of
    // an uncompressed picture, and for run lengths at least one byte per
    // 1024 pixels (a run of 255 pixels takes two).
    if (!CheckImageLimits(h.width, h.height, 3, error)) return false;
    const uint64_t available = h.pixelOffset <= size ? size - h.pixelOffset : 0;
    const uint64_t stride = ((uint64_t)h.width * h.bits + 31) / 32 * 4;
    const bool plain =
        h.compression == kBiRgb || h.compression == kBiBitfields || h.compression == kBiAlphaBitfields;
    if (plain && h.bits != 0 && stride * (uint64_t)h.height > available) {
        *error = "the file ends early (in its pixels)";
        return false;
    }
    if (!plain && !CheckClaimFitsFile(h.width, h.height, 8, 1024, available, error)) return false;
    // Room for alpha is made up front, so that the widening cannot fail.
    if (!AllocateSamples(h.width, h.height, h.alphaMask != 0 ? 4 : 3, out, error)) return false;
    Canvas* canvas = DecodeBitmapFile(data, size, kMaxImagePixels);
    if (canvas == nullptr) {
        if (h.compression == 1 || h.compression == 2)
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
