// Picture files through stb_image and stb_image_write, and a 16-bit PNG
// writer of our own on top of stb's zlib compressor.
#include "image_files.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

// stb's implementations live here, static so that they cannot clash with
// another copy linked from the module. Its code is not ours to warn about.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Checks that the file opens, then asks stb for its size and channels.
bool ProbePicture(const std::string& path, int* w, int* h, int* channels, std::string* error) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) {
        *error = "cannot open '" + path + "': " + strerror(errno);
        return false;
    }
    // Only the header is parsed here, so the size limits below are applied before any memory is
    // spent on decoded pixels.
    int ok = stbi_info_from_file(f, w, h, channels);
    fclose(f);
    if (!ok) {
        *error = "'" + path +
                 "' is not a supported picture (PNG, JPEG, BMP, TGA or PNM): " + stbi_failure_reason();
        return false;
    }
    if (*w > kMaxPictureSide || *h > kMaxPictureSide) {
        *error = "'" + path + "' is " + std::to_string(*w) + " x " + std::to_string(*h) +
                 " pixels; the largest side allowed is " + std::to_string((int)kMaxPictureSide);
        return false;
    }
    if (*w < 1 || *h < 1) {
        *error = "'" + path + "' has no pixels";
        return false;
    }
    return true;
}

// The write callback for stb, which may deliver one picture in many pieces. It only appends, so
// the caller must clear the vector first.
void AppendToVector(void* context, void* data, int size) {
    std::vector<uint8_t>* bytes = (std::vector<uint8_t>*)context;
    const uint8_t* p = (const uint8_t*)data;
    bytes->insert(bytes->end(), p, p + size);
}

// The CRC-32 of PNG chunks (polynomial 0xEDB88320).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    // Inverting on entry and again on return lets a caller continue a sum by passing the earlier
    // result as crc; 0 starts a new one.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG stores its integers with the highest byte first: 800 (0x320) is written as 00 00 03 20.
void PutBigEndian32(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back((uint8_t)(v >> 24));
    out->push_back((uint8_t)(v >> 16));
    out->push_back((uint8_t)(v >> 8));
    out->push_back((uint8_t)v);
}

// One PNG chunk: length, type, data, CRC over type and data.
void PutChunk(std::vector<uint8_t>* out, const char type[4], const uint8_t* data, size_t size) {
    // The length counts the data alone, without the type or the CRC.
    PutBigEndian32(out, (uint32_t)size);
    // Kept as an index, not a pointer, because the inserts below may move the vector's storage.
    size_t typeAt = out->size();
    out->insert(out->end(), type, type + 4);
    // With size 0 and a null pointer, as for IEND, this is an empty range and adds nothing.
    out->insert(out->end(), data, data + size);
    PutBigEndian32(out, Crc32(out->data() + typeAt, size + 4, 0));
}

}  // namespace

bool LoadPicture(const std::string& path, Picture* out, std::string* error) {
    int w = 0, h = 0, channels = 0;
    if (!ProbePicture(path, &w, &h, &channels, error)) return false;
    int got = 0;
    // The final 0 asks for the channels as the file has them. Their count lands in got, which is
    // the pixel stride in the copy loop below.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &got, 0);
    if (data == nullptr) {
        *error = "cannot read '" + path + "': " + stbi_failure_reason();
        return false;
    }
    // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA.
    out->width = w;
    out->height = h;
    // Alpha is not counted as a plane: got values of 1 and 2 give one plane, 3 and 4 give three.
    out->planes = got <= 2 ? 1 : 3;
    bool hasAlpha = got == 2 || got == 4;
    size_t count = (size_t)w * (size_t)h;
    out->pixels.resize(count * out->planes);
    // Without alpha this empties the vector, so a reused Picture keeps no alpha from an earlier
    // load; EncodePicture takes an empty vector to mean none.
    out->alpha.assign(hasAlpha ? count : 0, 0);
    for (size_t i = 0; i < count; ++i) {
        const stbi_uc* p = data + i * got;
        for (int k = 0; k < out->planes; ++k) out->pixels[i * out->planes + k] = p[k];
        // Alpha is the last channel of a pixel: index 1 for grey + alpha, index 3 for RGBA.
        if (hasAlpha) out->alpha[i] = p[got - 1];
    }
    stbi_image_free(data);
    return true;
}

bool LoadMaskFile(const std::string& path, int32_t width, int32_t height, std::vector<uint8_t>* mask,
                  std::string* error) {
    int w = 0, h = 0, channels = 0;
    if (!ProbePicture(path, &w, &h, &channels, error)) return false;
    // Compared before decoding. The mask carries no size of its own, so its bytes match the
    // image's pixels only when both sides are equal.
    if (w != width || h != height) {
        *error = "mask '" + path + "' is " + std::to_string(w) + " x " + std::to_string(h) +
                 " pixels but the image is " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // The final 1 makes stb reduce the picture to a single grey channel, so data holds exactly w *
    // h bytes whatever the file's own channel count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 1);
    if (data == nullptr) {
        *error = "cannot read mask '" + path + "': " + stbi_failure_reason();
        return false;
    }
    mask->assign(data, data + (size_t)w * (size_t)h);
    stbi_image_free(data);
    return true;
}

bool OutputFormatFor(const std::string& path, OutputFormat* format, std::string* error) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "out.d/picture" has no extension,
    // matches no entry in the table and ends in the error below.
    std::string ext =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot + 1);
    struct Known {
        const char* ext;
        OutputFormat format;
    };
    static const Known known[] = {{"png", OutputFormat::Png},
                                  {"bmp", OutputFormat::Bmp},
                                  {"tga", OutputFormat::Tga},
                                  {"jpg", OutputFormat::Jpeg},
                                  {"jpeg", OutputFormat::Jpeg}};
    for (const Known& k : known) {
        if (strcasecmp(ext.c_str(), k.ext) == 0) {
            *format = k.format;
            return true;
        }
    }
    *error =
        "cannot tell the output format of '" + path + "': use the extension .png, .bmp, .tga, .jpg or .jpeg";
    return false;
}

bool EncodePicture(const Picture& picture, OutputFormat format, std::vector<uint8_t>* bytes,
                   std::string* error) {
    bool keepAlpha = !picture.alpha.empty() && format != OutputFormat::Jpeg;
    // PNG stores grey + alpha as it is; BMP and TGA readers expect RGBA.
    int colours = picture.planes;
    // Grey with alpha is widened to RGB here, giving 4 components for BMP or TGA but 2 for PNG.
    // Grey without alpha stays at 1 component in every format.
    if (keepAlpha && colours == 1 && format != OutputFormat::Png) colours = 3;
    int comp = colours + (keepAlpha ? 1 : 0);
    size_t count = (size_t)picture.width * (size_t)picture.height;
    std::vector<uint8_t> packed(count * comp);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = &packed[i * comp];
        // A grey source has only plane 0, which is repeated for each colour when the output was
        // widened; otherwise plane k goes to colour k.
        for (int k = 0; k < colours; ++k)
            p[k] = picture.pixels[i * picture.planes + (picture.planes == 1 ? 0 : k)];
        if (keepAlpha) p[colours] = picture.alpha[i];
    }
    // AppendToVector only adds, so leftovers from an earlier use would end up in front of the new
    // file.
    bytes->clear();
    int ok = 0;
    const int w = picture.width, h = picture.height;
    switch (format) {
        case OutputFormat::Png:
            // The last argument is the row stride in bytes; packed has no padding between rows, so
            // it is w * comp.
            ok = stbi_write_png_to_func(AppendToVector, bytes, w, h, comp, packed.data(), w * comp);
            break;
        case OutputFormat::Bmp:
            ok = stbi_write_bmp_to_func(AppendToVector, bytes, w, h, comp, packed.data());
            break;
        case OutputFormat::Tga:
            ok = stbi_write_tga_to_func(AppendToVector, bytes, w, h, comp, packed.data());
            break;
        case OutputFormat::Jpeg:
            // 92 is the JPEG quality on stb's scale of 1 to 100.
            ok = stbi_write_jpg_to_func(AppendToVector, bytes, w, h, comp, packed.data(), 92);
            break;
    }
    if (!ok) {
        *error = "cannot encode the output picture";
        return false;
    }
    return true;
}

bool EncodePng16(int32_t width, int32_t height, const std::vector<uint16_t>& samples,
                 std::vector<uint8_t>* bytes, std::string* error) {
    // Raw image data: each row starts with filter type 0, then big-endian
    // samples. stb's compressor takes the length as an int.
    size_t rowBytes = 1 + 2 * (size_t)width;
    size_t rawSize = rowBytes * (size_t)height;
    // A negative side makes the sizes above meaningless, but it is refused here before they are
    // used. The sample count must match because the loop below indexes by row and column, and the
    // size limit keeps the cast to int exact.
    if (width < 1 || height < 1 || samples.size() != (size_t)width * (size_t)height || rawSize > 0x7FFFFFFF) {
        *error = "cannot write a 16-bit PNG of " + std::to_string(width) + " x " + std::to_string(height) +
                 " samples";
        return false;
    }
    std::vector<uint8_t> raw(rawSize);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = &raw[y * rowBytes];
        row[0] = 0;
        for (int32_t x = 0; x < width; ++x) {
            uint16_t v = samples[(size_t)y * width + x];
            // High byte first, shifted by one for the filter byte: sample 0 fills bytes 1 and 2,
            // sample 1 bytes 3 and 4.
            row[1 + 2 * x] = (uint8_t)(v >> 8);
            row[2 + 2 * x] = (uint8_t)v;
        }
    }
    int zlibSize = 0;
    // Returns a buffer that this function owns and must release; the 8 is the compression quality.
    unsigned char* zlib = stbi_zlib_compress(raw.data(), (int)rawSize, &zlibSize, 8);
    if (zlib == nullptr) {
        *error = "out of memory while compressing the 16-bit PNG";
        return false;
    }
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Replaces the caller's contents. Until here *bytes is untouched, so the failures above leave
    // it as it was.
    bytes->assign(signature, signature + 8);
    std::vector<uint8_t> header;
    PutBigEndian32(&header, (uint32_t)width);
    PutBigEndian32(&header, (uint32_t)height);
    header.push_back(16);  // bit depth
    header.push_back(0);   // colour type: greyscale
    header.push_back(0);   // deflate
    header.push_back(0);   // adaptive filtering
    header.push_back(0);   // no interlace
    // The order is fixed by PNG: IHDR first, then the image data, IEND last. All the compressed
    // data goes into one IDAT chunk.
    PutChunk(bytes, "IHDR", header.data(), header.size());
    PutChunk(bytes, "IDAT", zlib, (size_t)zlibSize);
    PutChunk(bytes, "IEND", nullptr, 0);
    // Released with stb's own macro to match its allocator, and only after PutChunk has copied the
    // data.
    STBIW_FREE(zlib);
    return true;
}
