// PNG and JPEG pictures through the stb decoder. Only those two formats are
// compiled in; the scalar code paths are used on every build so that the
// decoded pixels are the same on all of them.
#include <limits.h>
#include <string.h>

#include "bitmap_decoder.h"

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

Canvas* DecodeCompressedPicture(const uint8* data, size_t size) {
    if (data == nullptr || size < 8 || size > (size_t)INT_MAX) return nullptr;
    const bool png = memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    if (!png && !jpeg) return nullptr;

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
