// Feeds arbitrary bytes to the command line's image-file layer, which picks
// the decoder by the first bytes: PNG, JPEG, TIFF, WebP, BMP, TGA or PNM.
// Whatever decodes is encoded again in every output format; the lossless
// ones that hold every kind of picture (PNG, TIFF) must read back with the
// same pixels and alpha.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "image_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Picture picture;
    std::string error;
    if (!DecodeImageBytes(data, size, "fuzz", &picture, &error)) return 0;
    // Encoding is only worth the time for small pictures.
    if ((int64_t)picture.width * picture.height > 4096) return 0;
    for (ImageFormat f : {ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Tiff, ImageFormat::Webp,
                          ImageFormat::Bmp, ImageFormat::Tga}) {
        ImageWriteOptions options;
        options.format = f;
        std::vector<uint8_t> bytes;
        if (!EncodeImage(picture, options, &bytes, &error)) continue;
        if (f != ImageFormat::Png && f != ImageFormat::Tiff) continue;
        Picture back;
        if (!DecodeImageBytes(bytes.data(), bytes.size(), "written", &back, &error) ||
            back.width != picture.width || back.height != picture.height || back.planes != picture.planes ||
            back.pixels != picture.pixels || back.alpha != picture.alpha)
            __builtin_trap();  // a written file that does not read back as it was
    }
    return 0;
}
