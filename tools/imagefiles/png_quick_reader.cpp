// The quick way through the common PNG: 8-bit grey, grey + alpha, RGB or
// RGBA, not interlaced, without transparency, palette or ICC profile. The
// chunks are walked here with their CRCs checked, the image data inflated
// in one call to libdeflate straight into the sample buffer, and the rows
// unfiltered in place, each moved up over the filter bytes of the rows
// before it. Anything else, and anything this reader does not find exactly
// as it expects (a damaged chunk, more or less data than the rows need),
// goes to libpng, which decodes it or says what is wrong with it.
#include <libdeflate.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "image_codecs.h"
#include "image_limits.h"

namespace {

const double kMetresPerInch = 0.0254;
const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

uint32_t Big32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

bool ChunkIs(const uint8_t* type, const char* name) {
    return memcmp(type, name, 4) == 0;
}

// The filter byte's predictor undone for one row of rowBytes: out holds the
// row being made (it may lie over the filtered bytes in, ahead of them),
// prior the row above (null for the first row), bpp bytes a pixel.
bool Unfilter(int filter, uint8_t* out, const uint8_t* in, const uint8_t* prior, size_t rowBytes,
              size_t bpp) {
    switch (filter) {
        case 0:
            memmove(out, in, rowBytes);
            return true;
        case 1:
            for (size_t i = 0; i < rowBytes; i++) out[i] = (uint8_t)(in[i] + (i >= bpp ? out[i - bpp] : 0));
            return true;
        case 2:
            for (size_t i = 0; i < rowBytes; i++) out[i] = (uint8_t)(in[i] + (prior ? prior[i] : 0));
            return true;
        case 3:
            for (size_t i = 0; i < rowBytes; i++) {
                const int left = i >= bpp ? out[i - bpp] : 0, up = prior ? prior[i] : 0;
                out[i] = (uint8_t)(in[i] + ((left + up) >> 1));
            }
            return true;
        case 4:
            for (size_t i = 0; i < rowBytes; i++) {
                const int a = i >= bpp ? out[i - bpp] : 0, b = prior ? prior[i] : 0;
                const int c = i >= bpp && prior ? prior[i - bpp] : 0;
                const int p = a + b - c;
                const int pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
                const int predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                out[i] = (uint8_t)(in[i] + predicted);
            }
            return true;
        default:
            return false;
    }
}

struct PngLayout {
    uint32_t width, height;
    int channels;
    size_t dataBytes;  // image data over all IDAT chunks
    size_t firstData;  // offset of the first IDAT chunk
    bool hasResolution;
    double xPixelsPerInch, yPixelsPerInch;
};

// Walks the chunks; false for anything but the plain case described above.
bool ReadLayout(const uint8_t* data, size_t size, PngLayout* layout) {
    if (size < 8 + 25 || memcmp(data, kSignature, 8) != 0) return false;
    memset(layout, 0, sizeof(*layout));
    size_t at = 8;
    bool header = false, dataSeen = false, dataEnded = false, resolutionSeen = false;
    while (at + 12 <= size) {
        const uint32_t length = Big32(data + at);
        const uint8_t* type = data + at + 4;
        const uint8_t* body = data + at + 8;
        if (length > size - at - 12) return false;
        if (libdeflate_crc32(0, type, (size_t)length + 4) != Big32(body + length)) return false;
        if (!header) {
            // IHDR first: 8-bit, a colour type without palette, no interlace.
            if (!ChunkIs(type, "IHDR") || length != 13) return false;
            static const int kChannels[7] = {1, 0, 3, 0, 2, 0, 4};
            if (body[8] != 8 || body[9] > 6 || kChannels[body[9]] == 0 || body[10] != 0 || body[11] != 0 ||
                body[12] != 0)
                return false;
            layout->width = Big32(body);
            layout->height = Big32(body + 4);
            layout->channels = kChannels[body[9]];
            header = true;
        } else if (ChunkIs(type, "IDAT")) {
            if (dataEnded) return false;
            if (!dataSeen) layout->firstData = at;
            dataSeen = true;
            layout->dataBytes += length;
        } else if (ChunkIs(type, "IEND")) {
            return dataSeen;
        } else {
            if (dataSeen) dataEnded = true;
            // Transparency, a palette, a profile or any critical chunk
            // unknown here: libpng's work.
            if (ChunkIs(type, "tRNS") || ChunkIs(type, "iCCP") || !(type[0] & 0x20)) return false;
            if (ChunkIs(type, "pHYs") && length == 9 && !dataSeen && !resolutionSeen && body[8] == 1 &&
                Big32(body) > 0 && Big32(body + 4) > 0) {
                resolutionSeen = true;
                layout->hasResolution = true;
                layout->xPixelsPerInch = Big32(body) * kMetresPerInch;
                layout->yPixelsPerInch = Big32(body + 4) * kMetresPerInch;
            } else if (ChunkIs(type, "pHYs")) {
                return false;
            }
        }
        at += (size_t)length + 12;
    }
    return false;
}

}  // namespace

bool DecodePngQuickly(const uint8_t* data, size_t size, DecodedImage* out) {
    PngLayout layout;
    if (!ReadLayout(data, size, &layout) || layout.width == 0 || layout.height == 0) return false;
    std::string ignored;
    if (!CheckImageLimits(layout.width, layout.height, layout.channels, &ignored)) return false;
    const size_t bpp = (size_t)layout.channels;
    const size_t rowBytes = (size_t)layout.width * bpp;
    const size_t rawBytes = (rowBytes + 1) * layout.height;

    // The chunks' data joined, unless it is one chunk already.
    std::vector<uint8_t> joined;
    const uint8_t* stream = data + layout.firstData + 8;
    if (Big32(data + layout.firstData) != layout.dataBytes) {
        try {
            joined.resize(layout.dataBytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
        size_t at = layout.firstData, filled = 0;
        while (filled < layout.dataBytes) {
            const uint32_t length = Big32(data + at);
            if (ChunkIs(data + at + 4, "IDAT")) {
                memcpy(joined.data() + filled, data + at + 8, length);
                filled += length;
            }
            at += (size_t)length + 12;
        }
        stream = joined.data();
    }

    std::vector<uint8_t> samples;
    try {
        samples.resize(rawBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (inflater == nullptr) return false;
    size_t used = 0, made = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(inflater, stream, layout.dataBytes,
                                                                   samples.data(), rawBytes, &used, &made);
    libdeflate_free_decompressor(inflater);
    if (result != LIBDEFLATE_SUCCESS || used != layout.dataBytes || made != rawBytes) return false;
    joined = std::vector<uint8_t>();
    if (DecodingInterrupted()) return false;

    // Row y's filtered bytes start at y (rowBytes + 1) + 1, its samples at
    // y rowBytes: every sample lands at or before the byte it is made from.
    uint8_t* base = samples.data();
    for (size_t y = 0; y < layout.height; y++) {
        const uint8_t* in = base + y * (rowBytes + 1);
        uint8_t* row = base + y * rowBytes;
        if (!Unfilter(in[0], row, in + 1, y > 0 ? row - rowBytes : nullptr, rowBytes, bpp)) return false;
    }
    samples.resize(rowBytes * layout.height);

    out->width = (int32_t)layout.width;
    out->height = (int32_t)layout.height;
    out->channels = layout.channels;
    out->samples = std::move(samples);
    out->wasSixteenBit = false;
    out->metadata = ImageMetadata();
    out->metadata.hasResolution = layout.hasResolution;
    out->metadata.xPixelsPerInch = layout.xPixelsPerInch;
    out->metadata.yPixelsPerInch = layout.yPixelsPerInch;
    return true;
}
