// PNG and JPEG pictures through the stb decoder. Only those two formats are
// compiled in; the scalar code paths are used on every build so that the
// decoded pixels are the same on all of them.
#include <limits.h>
#include <string.h>

#include "bitmap_decoder.h"

// stb copies zero bytes to a null buffer for an empty PNG chunk, which is
// undefined for memcpy; its copies go through this instead.
static inline void* CopyPictureBytes(void* to, const void* from, size_t count) {
    return count == 0 ? to : memcpy(to, from, count);
}
#define memcpy CopyPictureBytes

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

// The stb JPEG reader of this version trusts the symbol counts of a Huffman
// table (DHT segment) and writes past its 256-entry tables when they add up
// to more. This walk over the JPEG's segments refuses such a file first. It
// follows the segment lengths, and after a start of scan the entropy-coded
// data up to the next marker (0xFF followed by a byte that is neither 0 nor
// a restart marker).
bool HuffmanTablesAreSound(const uint8* data, size_t size) {
    size_t pos = 2;  // after the start-of-image marker
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) return false;
        const uint8 marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            pos++;
            continue;
        }
        if (marker == 0xD9) return true;                                         // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) return false;  // stray markers
        const size_t length = (size_t)data[pos + 2] << 8 | data[pos + 3];
        if (length < 2 || pos + 2 + length > size) return false;
        const uint8* segment = data + pos + 4;
        if (marker == 0xC4) {
            size_t left = length - 2, at = 0;
            while (left > 0) {
                if (left < 17) return false;
                int symbols = 0;
                for (int k = 1; k <= 16; ++k) symbols += segment[at + (size_t)k];
                if (symbols > 256 || (size_t)symbols > left - 17) return false;
                at += 17 + (size_t)symbols;
                left -= 17 + (size_t)symbols;
            }
        }
        pos += 2 + length;
        if (marker == 0xDA) {
            while (pos + 1 < size && !(data[pos] == 0xFF && data[pos + 1] != 0 &&
                                       !(data[pos + 1] >= 0xD0 && data[pos + 1] <= 0xD7))) {
                pos++;
            }
        }
    }
    return true;  // stb reports a file that ends early itself
}

}  // namespace

Canvas* DecodeCompressedPicture(const uint8* data, size_t size) {
    if (data == nullptr || size < 8 || size > (size_t)INT_MAX) return nullptr;
    const bool png = memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    if (!png && !jpeg) return nullptr;
    if (jpeg && !HuffmanTablesAreSound(data, size)) return nullptr;

    // Check the size before stb allocates anything for the pixels.
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, (int)size, &width, &height, &channels)) return nullptr;
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return nullptr;
    if ((int64_t)width * height > kMaxPicturePixels) return nullptr;

    stbi_uc* rgb = stbi_load_from_memory(data, (int)size, &width, &height, &channels, 3);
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
