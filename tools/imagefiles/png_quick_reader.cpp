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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
bool UnfilterBytes(int filter, uint8_t* out, const uint8_t* in, const uint8_t* prior, size_t rowBytes,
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

#if defined(__SSE2__)
// A pixel of 3 or 4 bytes in the low 16-bit lanes, and back, through a
// word of 4 bytes; a pixel of 3 ends with the row only for the last one.
inline __attribute__((always_inline)) __m128i LoadPixel(const uint8_t* p, size_t size) {
    uint32_t word = 0;
    memcpy(&word, p, size);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)word), _mm_setzero_si128());
}
inline __attribute__((always_inline)) void StorePixel(uint8_t* p, __m128i v, size_t size) {
    const uint32_t word = (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(v, v));
    memcpy(p, &word, size);
}
__m128i Abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}
__m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// One pixel of Sub (1), Average (3) or Paeth (4) from its filtered bytes x,
// the pixel above b, the pixel made before it a and the one above that c
// (which becomes b); only the pixel's own lanes are kept, since the fourth
// byte of a 3-byte pixel is the next pixel's.
inline __attribute__((always_inline)) __m128i UnfilterPixel(int filter, __m128i x, __m128i b, __m128i a,
                                                            __m128i* c, __m128i lanes) {
    __m128i value;
    if (filter == 1) {
        value = _mm_add_epi16(x, a);
    } else if (filter == 3) {
        value = _mm_add_epi16(x, _mm_srli_epi16(_mm_add_epi16(a, b), 1));
    } else {
        // p = a + b - c: |p - a| = |b - c|, |p - b| = |a - c|, |p - c|
        // = |(b - c) + (a - c)|; the nearest of a, b, c, in that order.
        const __m128i bc = _mm_sub_epi16(b, *c), ac = _mm_sub_epi16(a, *c);
        const __m128i pa = Abs16(bc), pb = Abs16(ac), pc = Abs16(_mm_add_epi16(bc, ac));
        const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
        __m128i predicted = Select(_mm_cmpeq_epi16(pb, least), b, *c);
        predicted = Select(_mm_cmpeq_epi16(pa, least), a, predicted);
        value = _mm_add_epi16(x, predicted);
    }
    *c = _mm_and_si128(b, lanes);
    return _mm_and_si128(value, lanes);
}

// Sub, Average and Paeth a pixel at a time for 3 and 4 bytes a pixel, all
// of the pixel's bytes at once in 16-bit lanes (the sums wrap at 8 bits as
// the scalar ones do); Up sixteen bytes at a time. Every step reads its
// filtered bytes before it writes, so out may lie over in as above.
// (Inlined with bpp a constant, so that a pixel is one load and one store.)
inline __attribute__((always_inline)) bool UnfilterPixels(int filter, uint8_t* out, const uint8_t* in,
                                                          const uint8_t* prior, size_t rowBytes, size_t bpp) {
    // The low byte of the pixel's bpp 16-bit lanes.
    const __m128i lanes = bpp == 3 ? _mm_set_epi16(0, 0, 0, 0, 0, 255, 255, 255)
                                   : _mm_set_epi16(0, 0, 0, 0, 255, 255, 255, 255);
    if (filter == 2 && prior != nullptr) {
        size_t i = 0;
        for (; i + 16 <= rowBytes; i += 16) {
            const __m128i v = _mm_loadu_si128((const __m128i*)(in + i));
            const __m128i up = _mm_loadu_si128((const __m128i*)(prior + i));
            _mm_storeu_si128((__m128i*)(out + i), _mm_add_epi8(v, up));
        }
        for (; i < rowBytes; i++) out[i] = (uint8_t)(in[i] + prior[i]);
        return true;
    }
    if ((filter != 1 && filter != 3 && filter != 4) || prior == nullptr) {
        return UnfilterBytes(filter, out, in, prior, rowBytes, bpp);
    }
    // Whole words but for the last pixel: the byte after a pixel of 3 is
    // read before it is written, and written before it is made.
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    size_t i = 0;
    for (; i + bpp < rowBytes; i += bpp) {
        a = UnfilterPixel(filter, LoadPixel(in + i, 4), LoadPixel(prior + i, 4), a, &c, lanes);
        StorePixel(out + i, a, 4);
    }
    a = UnfilterPixel(filter, LoadPixel(in + i, bpp), LoadPixel(prior + i, bpp), a, &c, lanes);
    StorePixel(out + i, a, bpp);
    return true;
}
#endif

bool Unfilter(int filter, uint8_t* out, const uint8_t* in, const uint8_t* prior, size_t rowBytes,
              size_t bpp) {
#if defined(__SSE2__)
    if (bpp == 3) return UnfilterPixels(filter, out, in, prior, rowBytes, 3);
    if (bpp == 4) return UnfilterPixels(filter, out, in, prior, rowBytes, 4);
#endif
    return UnfilterBytes(filter, out, in, prior, rowBytes, bpp);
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
