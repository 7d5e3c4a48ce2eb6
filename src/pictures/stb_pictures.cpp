// PNG and JPEG pictures through the stb decoder. Only those two formats are
// compiled in; the scalar code paths are used on every build so that the
// decoded pixels are the same on all of them. Before stb decodes anything,
// the picture's claimed size is checked against the data that must fill it,
// and every allocation stb makes is held to a ceiling derived from that
// size: a small hostile file cannot make it allocate or inflate more than
// the picture needs.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "bitmap_decoder.h"

// stb copies zero bytes to a null buffer for an empty PNG chunk, which is
// undefined for memcpy; its copies go through this instead.
static inline void* CopyPictureBytes(void* to, const void* from, size_t count) {
    return count == 0 ? to : memcpy(to, from, count);
}
#define memcpy CopyPictureBytes

// The largest single allocation stb may make for the picture now decoded
// (per thread, as pictures may be read on several at once).
static thread_local size_t gAllocationCeiling = 0;

static void* LimitedMalloc(size_t size) {
    return size <= gAllocationCeiling ? malloc(size) : nullptr;
}
static void* LimitedRealloc(void* p, size_t size) {
    return size <= gAllocationCeiling ? realloc(p, size) : nullptr;
}
#define STBI_MALLOC(size) LimitedMalloc(size)
#define STBI_REALLOC(p, size) LimitedRealloc(p, size)
#define STBI_FREE(p) free(p)

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_SIMD
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_NO_THREAD_LOCALS
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 32767
#include <stb/stb_image.h>

namespace {

enum : int64_t {
    kSmallAllocations = 1 << 20,  // stb's own records and tables, with margin
    kMaxJpegScans = 100,          // a progressive picture needs a dozen or so
    kJpegPixelsPerByte = 1024,    // every 8 x 8 block costs at least a bit
    kDeflateCeiling = 1032,       // the most bytes deflate gives for one
};

// What the walk over a JPEG's segments learnt: whether it is sound, the
// bytes of entropy-coded data and the number of scans.
struct JpegSegments {
    bool sound;
    int64_t entropyBytes;
    int64_t scans;
};

// The stb JPEG reader of this version trusts the symbol counts of a Huffman
// table (DHT segment) and writes past its 256-entry tables when they add up
// to more. This walk over the JPEG's segments refuses such a file first. It
// follows the segment lengths, and after a start of scan the entropy-coded
// data up to the next marker (0xFF followed by a byte that is neither 0 nor
// a restart marker), which it counts.
JpegSegments WalkJpegSegments(const uint8* data, size_t size) {
    JpegSegments w = {false, 0, 0};
    size_t pos = 2;  // after the start-of-image marker
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) return w;
        const uint8 marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            pos++;
            continue;
        }
        if (marker == 0xD9) break;                                           // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) return w;  // stray markers
        const size_t length = (size_t)data[pos + 2] << 8 | data[pos + 3];
        if (length < 2 || pos + 2 + length > size) return w;
        const uint8* segment = data + pos + 4;
        if (marker == 0xC4) {
            size_t left = length - 2, at = 0;
            while (left > 0) {
                if (left < 17) return w;
                int symbols = 0;
                for (int k = 1; k <= 16; ++k) symbols += segment[at + (size_t)k];
                if (symbols > 256 || (size_t)symbols > left - 17) return w;
                at += 17 + (size_t)symbols;
                left -= 17 + (size_t)symbols;
            }
        }
        pos += 2 + length;
        if (marker == 0xDA) {
            if (++w.scans > kMaxJpegScans) return w;
            const size_t start = pos;
            while (pos + 1 < size && !(data[pos] == 0xFF && data[pos + 1] != 0 &&
                                       !(data[pos + 1] >= 0xD0 && data[pos + 1] <= 0xD7))) {
                pos++;
            }
            w.entropyBytes += (int64_t)(pos - start);
        }
    }
    w.sound = true;  // stb reports a file that ends early itself
    return w;
}

uint32 Big32(const uint8* p) {
    return (uint32)p[0] << 24 | (uint32)p[1] << 16 | (uint32)p[2] << 8 | (uint32)p[3];
}

// The bytes of a PNG's image data chunks (0 when its chunks are damaged).
int64_t PngImageDataBytes(const uint8* data, size_t size) {
    int64_t total = 0;
    size_t pos = 8;
    while (pos + 12 <= size) {
        const uint64_t length = Big32(data + pos);
        if (length > size - pos - 12) return 0;
        if (memcmp(data + pos + 4, "IDAT", 4) == 0) total += (int64_t)length;
        if (memcmp(data + pos + 4, "IEND", 4) == 0) break;
        pos += 12 + (size_t)length;
    }
    return total;
}

// The largest allocation the decoding of a width x height picture needs,
// or 0 when its data cannot fill that many pixels. PNG: the raw rows (their
// inflated data may grow to twice that for interlaced pictures) and the
// 16-bit samples of four channels; refused when its image data, at
// deflate's ceiling, cannot hold the rows. JPEG: the coefficients of a
// component padded to whole blocks, and the pixels; refused when its
// entropy-coded data cannot cover the blocks.
int64_t AllocationCeiling(bool png, const uint8* data, size_t size, int64_t width, int64_t height) {
    const int64_t pixels = width * height;
    if (png) {
        const int depth = data[24];
        static const int kSamples[7] = {1, 1, 3, 1, 2, 1, 4};  // by colour type
        const int samples = data[25] <= 6 ? kSamples[data[25]] : 4;
        const int64_t rawBytes = height * (1 + (width * depth * samples + 7) / 8);
        if (PngImageDataBytes(data, size) * kDeflateCeiling < rawBytes) return 0;
        const int64_t need = 2 * rawBytes > pixels * 8 ? 2 * rawBytes : pixels * 8;
        return need + 2 * (int64_t)size + kSmallAllocations;
    }
    const JpegSegments w = WalkJpegSegments(data, size);
    if (w.entropyBytes * kJpegPixelsPerByte < pixels) return 0;
    return (width + 64) * (height + 64) * 4 + kSmallAllocations;
}

}  // namespace

Canvas* DecodeCompressedPicture(const uint8* data, size_t size) {
    if (data == nullptr || size < 33 || size > (size_t)INT_MAX) return nullptr;
    const bool png = memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0 && memcmp(data + 12, "IHDR", 4) == 0;
    const bool jpeg = data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    if (!png && !jpeg) return nullptr;
    // Even reading the header builds the Huffman tables: they are checked first.
    if (jpeg && !WalkJpegSegments(data, size).sound) return nullptr;

    // Check the size before stb allocates anything for the pixels.
    int width = 0, height = 0, channels = 0;
    gAllocationCeiling = kSmallAllocations;
    const bool known = stbi_info_from_memory(data, (int)size, &width, &height, &channels) != 0;
    if (!known || width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
        (int64_t)width * height > kMaxPicturePixels) {
        return nullptr;
    }
    const int64_t ceiling = AllocationCeiling(png, data, size, width, height);
    if (ceiling == 0 || (uint64_t)ceiling > (uint64_t)SIZE_MAX) return nullptr;

    gAllocationCeiling = (size_t)ceiling;
    stbi_uc* rgb = stbi_load_from_memory(data, (int)size, &width, &height, &channels, 3);
    gAllocationCeiling = 0;
    if (rgb == nullptr) return nullptr;
    Canvas* c = nullptr;
    if (width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
        (int64_t)width * height <= kMaxPicturePixels) {
        c = NewCanvas(width, height);
        if (c != nullptr) memcpy(c->pixels, rgb, (size_t)width * (size_t)height * 3);
    }
    stbi_image_free(rgb);
    return c;
}
