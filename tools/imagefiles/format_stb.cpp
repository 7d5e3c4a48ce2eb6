// TGA through stb_image, built with that format only, and the
// BMP and TGA writers of stb_image_write. stb fills missing bytes with
// zeros; the read callback notices when it asks past the end, so that a
// truncated file is refused instead.
#include <string.h>

#include "image_codecs.h"

// stb's implementations live here, static so that they cannot clash with
// the module's copy. Its code is not ours to warn about.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 30000
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

const double kMetresPerInch = 0.0254;
const int kStbBufferBytes = 128;  // stb's read-ahead buffer

struct StbSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool ranPastEnd;
};

int ReadSome(void* user, char* out, int length) {
    StbSource* s = (StbSource*)user;
    if (s->pos >= s->size) {
        s->ranPastEnd = true;
        return 0;
    }
    size_t n = (size_t)length < s->size - s->pos ? (size_t)length : s->size - s->pos;
    memcpy(out, s->data + s->pos, n);
    s->pos += n;
    // A short read is normal when stb refills its 128-byte buffer; any
    // other read stb wants whole. What is missing reads as zeros, never
    // as uninitialised memory.
    if (n < (size_t)length) {
        memset(out + n, 0, (size_t)length - n);
        if (length != kStbBufferBytes) s->ranPastEnd = true;
    }
    return (int)n;
}

void SkipSome(void* user, int n) {
    StbSource* s = (StbSource*)user;
    if (n < 0 && (size_t)-n > s->pos) {
        s->pos = 0;
    } else if (n > 0 && (size_t)n > s->size - s->pos) {
        s->pos = s->size;
        s->ranPastEnd = true;
    } else {
        s->pos = (size_t)((int64_t)s->pos + n);
    }
}

int AtEnd(void* user) {
    StbSource* s = (StbSource*)user;
    return s->pos >= s->size;
}

const stbi_io_callbacks kCallbacks = {ReadSome, SkipSome, AtEnd};

bool DecodeWithStb(const uint8_t* data, size_t size, int bitsPerPixel, int maxExpansion, DecodedImage* out,
                   std::string* error) {
    StbSource probe{data, size, 0, false};
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_callbacks(&kCallbacks, &probe, &width, &height, &channels)) {
        *error = std::string("damaged header (") + stbi_failure_reason() + ")";
        return false;
    }
    if (!CheckClaimFitsFile(width, height, bitsPerPixel, maxExpansion, size, error) ||
        !AllocateSamples(width, height, channels, out, error))
        return false;
    StbSource source{data, size, 0, false};
    // No conversion of channels inside stb: the caller splits them.
    int gotW = 0, gotH = 0, got = 0;
    stbi_uc* pixels = stbi_load_from_callbacks(&kCallbacks, &source, &gotW, &gotH, &got, 0);
    if (pixels == nullptr) {
        *error = source.ranPastEnd ? std::string("the file ends early")
                                   : std::string("damaged (") + stbi_failure_reason() + ")";
        return false;
    }
    bool ok = gotW == width && gotH == height && got == channels && !source.ranPastEnd;
    if (ok) {
        memcpy(out->samples.data(), pixels, out->samples.size());
    } else {
        *error = source.ranPastEnd ? "the file ends early" : "the header and the pixels disagree";
    }
    stbi_image_free(pixels);
    return ok;
}

void AppendToVector(void* context, void* data, int size) {
    std::vector<uint8_t>* bytes = (std::vector<uint8_t>*)context;
    const uint8_t* p = (const uint8_t*)data;
    bytes->insert(bytes->end(), p, p + size);
}

void Put32(std::vector<uint8_t>* bytes, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) (*bytes)[at + k] = (uint8_t)(v >> (8 * k));
}

// stb's writers hold sizes in int: keep well inside that.
bool FitsStbWriter(const EncodeInput& in, const char* format, std::string* error) {
    if ((int64_t)in.width * in.height * 4 + 4096 > 0x7FFFFFFF) {
        *error = std::string(format) + " output is limited to 2 GiB of pixels";
        return false;
    }
    return true;
}

}  // namespace

bool LooksLikeTga(const uint8_t* data, size_t size) {
    StbSource probe{data, size, 0, false};
    int w = 0, h = 0, n = 0;
    return stbi_info_from_callbacks(&kCallbacks, &probe, &w, &h, &n) != 0;
}

bool DecodeTga(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
    // Uncompressed pixels must all be there; a run-length packet of two
    // bytes or more gives at most 128 pixels.
    const bool runLengths = size > 16 && (data[2] & 8) != 0;
    const int depth = size > 16 && data[16] > 0 ? data[16] : 8;
    return DecodeWithStb(data, size, runLengths ? 8 : depth, runLengths ? 128 : 1, out, error);
}

bool EncodeBmp(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error) {
    if (!FitsStbWriter(in, "BMP", error)) return false;
    bytes->clear();
    if (!stbi_write_bmp_to_func(AppendToVector, bytes, in.width, in.height, in.channels, in.samples)) {
        *error = "the BMP writer failed";
        return false;
    }
    // stb leaves the resolution at 0; both of its headers hold it here.
    if (in.metadata->hasResolution && bytes->size() >= 54) {
        Put32(bytes, 38, (uint32_t)(in.metadata->xPixelsPerInch / kMetresPerInch + 0.5));
        Put32(bytes, 42, (uint32_t)(in.metadata->yPixelsPerInch / kMetresPerInch + 0.5));
    }
    return true;
}

bool EncodeTga(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error) {
    if (!FitsStbWriter(in, "TGA", error)) return false;
    bytes->clear();
    if (!stbi_write_tga_to_func(AppendToVector, bytes, in.width, in.height, in.channels, in.samples)) {
        *error = "the TGA writer failed";
        return false;
    }
    return true;
}
