// TIFF through libtiff, on memory streams. Grey and RGB pictures of integer
// samples (1 to 32 bits, signed ones shifted to unsigned) or floating-point
// samples (16, 32 and 64 bits, 0..1 taken as black to white), in strips or
// tiles, interleaved or in separate planes, JPEG's YCbCr as RGB, are read
// here sample by sample; every other kind of 1 to 16 bits (palette, CMYK,
// YCbCr, Lab) through libtiff's RGBA reader. Both give the picture in the
// file's orientation, turned upright here. Any warning libtiff gives while
// decoding pixels is an error: it means lost or made-up pixels. Written as
// deflated grey, grey + alpha, RGB or RGBA with unassociated alpha.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <utility>

#include <tiffio.h>

#include "image_codecs.h"

namespace {

// What libtiff said about one file: its first error, and its first warning
// once the pixels are being decoded (warnings about the header are taken).
struct TiffMessages {
    std::string error;
    std::string warning;
    bool decoding = false;
};

int OnTiffError(TIFF*, void* user, const char*, const char* format, va_list args) {
    TiffMessages* m = (TiffMessages*)user;
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    if (m != nullptr && m->error.empty()) m->error = text;
    return 1;
}

int OnTiffWarning(TIFF*, void* user, const char*, const char* format, va_list args) {
    TiffMessages* m = (TiffMessages*)user;
    if (m == nullptr || !m->decoding || !m->warning.empty()) return 1;
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    // An LZW strip without its end code has all its pixels, and libtiff
    // takes a JPEG strip's own subsampling over a wrong tag.
    if (strstr(text, "not terminated with EOI code") == nullptr &&
        strstr(text, "Auto-corrected former TIFF subsampling values") == nullptr)
        m->warning = text;
    return 1;
}

// A file in memory: read from data, or written into bytes.
struct MemoryStream {
    const uint8_t* data;
    size_t size;
    std::vector<uint8_t>* bytes;  // null when reading
    size_t pos;
};

tmsize_t StreamRead(thandle_t h, void* out, tmsize_t length) {
    MemoryStream* s = (MemoryStream*)h;
    const uint8_t* data = s->bytes ? s->bytes->data() : s->data;
    const size_t size = s->bytes ? s->bytes->size() : s->size;
    if (length < 0 || s->pos >= size) return 0;
    size_t n = (size_t)length < size - s->pos ? (size_t)length : size - s->pos;
    memcpy(out, data + s->pos, n);
    s->pos += n;
    return (tmsize_t)n;
}

tmsize_t StreamWrite(thandle_t h, void* in, tmsize_t length) {
    MemoryStream* s = (MemoryStream*)h;
    if (s->bytes == nullptr || length < 0) return -1;
    try {
        if (s->pos + (size_t)length > s->bytes->size()) s->bytes->resize(s->pos + (size_t)length);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    memcpy(s->bytes->data() + s->pos, in, (size_t)length);
    s->pos += (size_t)length;
    return length;
}

toff_t StreamSeek(thandle_t h, toff_t offset, int whence) {
    MemoryStream* s = (MemoryStream*)h;
    const size_t size = s->bytes ? s->bytes->size() : s->size;
    uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? size : 0;
    uint64_t target = base + offset;
    if (target > ((uint64_t)1 << 40)) return (toff_t)-1;
    s->pos = (size_t)target;
    return target;
}

int StreamClose(thandle_t) {
    return 0;
}

toff_t StreamSize(thandle_t h) {
    MemoryStream* s = (MemoryStream*)h;
    return s->bytes ? s->bytes->size() : s->size;
}

int StreamMap(thandle_t h, void** base, toff_t* size) {
    MemoryStream* s = (MemoryStream*)h;
    if (s->bytes != nullptr) return 0;
    *base = (void*)s->data;
    *size = s->size;
    return 1;
}

void StreamUnmap(thandle_t, void*, toff_t) {}

// libtiff's own allocations (a strip or tile, its tables) are held to this.
const tmsize_t kMaxTiffAllocation = (tmsize_t)1 << 30;

TIFF* OpenStream(MemoryStream* s, const char* mode, TiffMessages* messages) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnTiffError, messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnTiffWarning, messages);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    TIFF* tif = TIFFClientOpenExt("memory", mode, (thandle_t)s, StreamRead, StreamWrite, StreamSeek,
                                  StreamClose, StreamSize, StreamMap, StreamUnmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

std::string TiffMessage(const TiffMessages& m, const char* fallback) {
    if (!m.error.empty()) return m.error;
    if (!m.warning.empty()) return "damaged: " + m.warning;
    return fallback;
}

// Premultiplied colour back to straight colour.
void Unpremultiply(DecodedImage* out) {
    const int n = out->channels, colours = n - 1;
    const size_t count = (size_t)out->width * (size_t)out->height;
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = &out->samples[i * n];
        const unsigned a = p[colours];
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < colours; ++k) {
            unsigned v = (p[k] * 255u + a / 2) / a;
            p[k] = (uint8_t)(v > 255 ? 255 : v);
        }
    }
}

// How many times a compression can expand its data at most (generous), so
// that a small file cannot claim a huge picture; 0 for compressions this
// build of libtiff cannot decode.
int64_t MaxExpansion(uint16_t compression, int64_t width) {
    if (!TIFFIsCODECConfigured(compression)) return 0;
    switch (compression) {
        case COMPRESSION_NONE:
            return 1;
        case COMPRESSION_PACKBITS:
            return 64;  // two bytes give at most 128
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            return 1032;
        case COMPRESSION_LZW:
            return 4096;  // one code gives at most 4096 bytes
        case COMPRESSION_JPEG:
        case COMPRESSION_OJPEG:
            return 2048;  // every 8 x 8 block costs at least a bit
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
            return width > 64 ? width : 64;  // a row of one colour costs a bit or more
        default:
            return 1 << 16;
    }
}

// What the header says about the pixels.
struct TiffLayout {
    uint32_t width = 0, height = 0;
    uint16_t samplesPerPixel = 1, bits = 1, sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT, compression = COMPRESSION_NONE;
    int colourSamples = 0;
    bool alpha = false, associated = false, tiled = false;
};

TiffLayout ReadLayout(TIFF* tif) {
    TiffLayout t;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samplesPerPixel);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &t.sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &t.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &t.orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &t.compression);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric)) t.photometric = PHOTOMETRIC_MINISBLACK;
    if (t.orientation < ORIENTATION_TOPLEFT || t.orientation > ORIENTATION_LEFTBOT)
        t.orientation = ORIENTATION_TOPLEFT;
    t.colourSamples = t.samplesPerPixel > extraCount ? t.samplesPerPixel - extraCount : 0;
    t.alpha = extraCount > 0 && t.colourSamples > 0;
    t.associated = t.alpha && extraTypes != nullptr && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
    t.tiled = TIFFIsTiled(tif) != 0;
    return t;
}

// True when the samples are read here rather than by the RGBA reader.
bool ReadsDirectly(TIFF* tif, TiffLayout* t) {
    if (t->photometric == PHOTOMETRIC_YCBCR && t->compression == COMPRESSION_JPEG &&
        t->planar == PLANARCONFIG_CONTIG && t->bits == 8 && t->colourSamples == 3) {
        // libjpeg gives RGB itself.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        t->photometric = PHOTOMETRIC_RGB;
    }
    const bool grey =
        (t->photometric == PHOTOMETRIC_MINISBLACK || t->photometric == PHOTOMETRIC_MINISWHITE) &&
        t->colourSamples == 1;
    const bool rgb = t->photometric == PHOTOMETRIC_RGB && t->colourSamples == 3;
    if (!grey && !rgb) return false;
    if (t->sampleFormat == SAMPLEFORMAT_IEEEFP) return t->bits == 16 || t->bits == 32 || t->bits == 64;
    return t->bits == 1 || t->bits == 2 || t->bits == 4 || t->bits == 8 || t->bits == 16 || t->bits == 32;
}

// IEEE half precision to single.
float HalfToFloat(uint16_t h) {
    const int exponent = (h >> 10) & 31, mantissa = h & 1023;
    float v = exponent == 0    ? ldexpf((float)mantissa, -24)
              : exponent == 31 ? (mantissa ? NAN : INFINITY)
                               : ldexpf((float)(mantissa | 1024), exponent - 25);
    return (h & 0x8000) ? -v : v;
}

uint8_t FromUnit(double v) {
    if (!(v > 0)) return 0;  // NaN too
    return v >= 1 ? 255 : (uint8_t)(v * 255 + 0.5);
}

// Sample `index` of a row of packed samples as 8 bits. Integers keep their
// high bits (narrow ones are scaled up); signed ones are shifted by half
// their range; floating point 0..1 is black to white.
uint8_t SampleAt(const uint8_t* row, size_t index, const TiffLayout& t) {
    if (t.sampleFormat == SAMPLEFORMAT_IEEEFP) {
        if (t.bits == 16) {
            uint16_t h;
            memcpy(&h, row + 2 * index, 2);
            return FromUnit(HalfToFloat(h));
        }
        if (t.bits == 32) {
            float f;
            memcpy(&f, row + 4 * index, 4);
            return FromUnit(f);
        }
        double d;
        memcpy(&d, row + 8 * index, 8);
        return FromUnit(d);
    }
    const bool sign = t.sampleFormat == SAMPLEFORMAT_INT;
    switch (t.bits) {
        case 8:
            return (uint8_t)(row[index] ^ (sign ? 0x80 : 0));
        case 16: {
            uint16_t v;
            memcpy(&v, row + 2 * index, 2);
            return (uint8_t)((v ^ (sign ? 0x8000 : 0)) >> 8);
        }
        case 32: {
            uint32_t v;
            memcpy(&v, row + 4 * index, 4);
            return (uint8_t)((v ^ (sign ? 0x80000000u : 0)) >> 24);
        }
        default: {  // 1, 2 or 4 bits, the first sample in the high bits
            const size_t bit = index * t.bits;
            const unsigned top = (1u << t.bits) - 1;
            const unsigned v = (row[bit / 8] >> (8 - t.bits - bit % 8)) & top;
            return (uint8_t)(v * 255 / top);
        }
    }
}

// Copies columns [x0, x0 + count) of a decoded row into picture row y.
// `stride` samples make one pixel of the row (1 in a separate plane); the
// row's first pixel is picture column x0. `first` is the channel the row's
// first sample goes to (the plane, when planes are separate).
void PutRow(const uint8_t* row, int stride, int first, uint32_t y, uint32_t x0, uint32_t count,
            const TiffLayout& t, DecodedImage* out) {
    const int n = out->channels;
    uint8_t* target = out->samples.data() + ((size_t)y * out->width + x0) * n;
    const bool invert = t.photometric == PHOTOMETRIC_MINISWHITE;
    for (uint32_t x = 0; x < count; ++x) {
        for (int k = 0; k < stride; ++k) {
            const int channel = first + k;
            if (channel >= n) break;  // further extra samples are not kept
            uint8_t v = SampleAt(row, (size_t)x * stride + k, t);
            if (invert && channel < t.colourSamples) v = (uint8_t)(255 - v);
            target[(size_t)x * n + channel] = v;
        }
    }
}

bool Interrupted(std::string* error) {
    if (!DecodingInterrupted()) return false;
    *error = "interrupted";
    return true;
}

bool ReadStripsDirectly(TIFF* tif, const TiffLayout& t, TiffMessages* m, DecodedImage* out,
                        std::string* error) {
    std::vector<uint8_t> row((size_t)TIFFScanlineSize64(tif));
    const bool separate = t.planar == PLANARCONFIG_SEPARATE;
    const int planes = separate ? out->channels : 1;
    const int stride = separate ? 1 : t.samplesPerPixel;
    if (row.size() * 8 < (size_t)t.width * stride * t.bits) {
        *error = "damaged: rows shorter than the width";
        return false;
    }
    for (int plane = 0; plane < planes; ++plane) {
        for (uint32_t y = 0; y < t.height; ++y) {
            if (Interrupted(error)) return false;
            if (TIFFReadScanline(tif, row.data(), y, (uint16_t)plane) < 0 || !m->warning.empty()) {
                *error = TiffMessage(*m, "damaged strip");
                return false;
            }
            PutRow(row.data(), stride, plane, y, 0, t.width, t, out);
        }
    }
    return true;
}

bool ReadTilesDirectly(TIFF* tif, const TiffLayout& t, TiffMessages* m, DecodedImage* out,
                       std::string* error) {
    uint32_t tileWidth = 0, tileLength = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
    if (tileWidth == 0 || tileLength == 0) {
        *error = "damaged: tiles of no size";
        return false;
    }
    std::vector<uint8_t> tile((size_t)TIFFTileSize64(tif));
    const size_t rowBytes = (size_t)TIFFTileRowSize64(tif);
    const bool separate = t.planar == PLANARCONFIG_SEPARATE;
    const int planes = separate ? out->channels : 1;
    const int stride = separate ? 1 : t.samplesPerPixel;
    if (rowBytes * 8 < (size_t)tileWidth * stride * t.bits || tile.size() < rowBytes * tileLength) {
        *error = "damaged: tiles smaller than their size";
        return false;
    }
    for (int plane = 0; plane < planes; ++plane) {
        for (uint32_t y0 = 0; y0 < t.height; y0 += tileLength) {
            for (uint32_t x0 = 0; x0 < t.width; x0 += tileWidth) {
                if (Interrupted(error)) return false;
                if (TIFFReadTile(tif, tile.data(), x0, y0, 0, (uint16_t)plane) < 0 || !m->warning.empty()) {
                    *error = TiffMessage(*m, "damaged tile");
                    return false;
                }
                const uint32_t w = t.width - x0 < tileWidth ? t.width - x0 : tileWidth;
                const uint32_t h = t.height - y0 < tileLength ? t.height - y0 : tileLength;
                for (uint32_t y = 0; y < h; ++y)
                    PutRow(tile.data() + rowBytes * y, stride, plane, y0 + y, x0, w, t, out);
            }
        }
    }
    return true;
}

bool ReadThroughRgba(TIFF* tif, const TiffLayout& t, TiffMessages* m, DecodedImage* out, std::string* error) {
    // The RGBA reader fills 32-bit pixels; out->samples was sized for four
    // channels and is compacted afterwards when there is no alpha. Asked
    // for the file's own orientation, it leaves the rows as stored.
    if (!TIFFReadRGBAImageOriented(tif, t.width, t.height, (uint32_t*)out->samples.data(), t.orientation,
                                   1) ||
        !m->warning.empty()) {
        *error = TiffMessage(*m, "cannot decode this kind of TIFF");
        return false;
    }
    const size_t count = (size_t)t.width * (size_t)t.height;
    uint8_t* p = out->samples.data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t v;
        memcpy(&v, p + 4 * i, 4);
        uint8_t rgba[4] = {(uint8_t)TIFFGetR(v), (uint8_t)TIFFGetG(v), (uint8_t)TIFFGetB(v),
                           (uint8_t)TIFFGetA(v)};
        memcpy(p + (t.alpha ? 4 : 3) * i, rgba, t.alpha ? 4 : 3);
    }
    if (!t.alpha) {
        out->samples.resize(count * 3);
        out->channels = 3;
    }
    return true;
}

// Turns pixels stored in the file's orientation upright: orientations 2 to
// 4 mirror in place, 5 to 8 also swap rows and columns (through a copy).
bool TurnUpright(uint16_t orientation, DecodedImage* out, std::string* error) {
    if (orientation == ORIENTATION_TOPLEFT) return true;
    const size_t n = (size_t)out->channels, w = (size_t)out->width, h = (size_t)out->height;
    uint8_t* p = out->samples.data();
    if (orientation <= ORIENTATION_BOTLEFT) {
        const bool mirror = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT;
        const bool flip = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT;
        if (mirror) {
            for (size_t y = 0; y < h; ++y) {
                uint8_t* row = p + y * w * n;
                for (size_t a = 0, b = w - 1; a < b; ++a, --b)
                    for (size_t k = 0; k < n; ++k) std::swap(row[a * n + k], row[b * n + k]);
            }
        }
        if (flip) {
            for (size_t a = 0, b = h - 1; a < b; ++a, --b)
                std::swap_ranges(p + a * w * n, p + (a + 1) * w * n, p + b * w * n);
        }
        return true;
    }
    // Stored row r, column c; upright the picture is h wide and w high.
    std::vector<uint8_t> turned;
    try {
        turned.resize(out->samples.size());
    } catch (const std::bad_alloc&) {
        *error = "out of memory for " + std::to_string(h) + " x " + std::to_string(w) + " pixels";
        return false;
    }
    const bool fromRight = orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
    const bool fromBottom = orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
    for (size_t y = 0; y < w; ++y) {
        const size_t c = fromBottom ? w - 1 - y : y;
        for (size_t x = 0; x < h; ++x) {
            const size_t r = fromRight ? h - 1 - x : x;
            memcpy(&turned[(y * h + x) * n], p + (r * w + c) * n, n);
        }
    }
    out->samples = std::move(turned);
    out->width = (int32_t)h;
    out->height = (int32_t)w;
    if (out->metadata.hasResolution) std::swap(out->metadata.xPixelsPerInch, out->metadata.yPixelsPerInch);
    return true;
}

// Every strip or tile must lie inside the file, and together they must be
// able to hold the picture at the compression's ceiling.
bool CheckStripsAgainstData(TIFF* tif, const TiffLayout& t, size_t size, std::string* error) {
    const int64_t expansion = MaxExpansion(t.compression, t.width);
    if (expansion == 0) {
        *error = "compression " + std::to_string(t.compression) + " is not supported";
        return false;
    }
    const int bitsPerPixel = t.samplesPerPixel * t.bits;
    if (!CheckClaimFitsFile(t.width, t.height, bitsPerPixel, expansion, size, error)) return false;
    const uint32_t count = TIFFNumberOfStrips(tif);
    if (count == 0) {
        *error = "damaged: no strips or tiles";
        return false;
    }
    uint64_t bytes = 0, longest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t offset = TIFFGetStrileOffset(tif, i), length = TIFFGetStrileByteCount(tif, i);
        if (length == 0 || offset > size || length > size - offset) {
            *error = std::string("the file is truncated or damaged: ") + (t.tiled ? "tile " : "strip ") +
                     std::to_string(i) + " lies outside it";
            return false;
        }
        bytes += length;
        longest = length > longest ? length : longest;
    }
    // A strip or tile is decoded whole into a buffer of its size: the
    // longest one's data must be able to fill it.
    const uint64_t strileSize = t.tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
    if (strileSize / (uint64_t)expansion > longest) {
        *error = std::string("the file is truncated or damaged: its ") + (t.tiled ? "tiles" : "strips") +
                 " of " + std::to_string(strileSize) + " bytes each are more than their data can hold";
        return false;
    }
    return CheckClaimFitsFile(t.width, t.height, bitsPerPixel, expansion, (size_t)bytes, error);
}

void ReadMetadata(TIFF* tif, DecodedImage* out) {
    uint32_t iccLength = 0;
    void* icc = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc != nullptr && iccLength > 0)
        out->metadata.iccProfile.assign((uint8_t*)icc, (uint8_t*)icc + iccLength);
    float xRes = 0, yRes = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xRes) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yRes) &&
        xRes > 0 && yRes > 0 && (unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER)) {
        const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        out->metadata.hasResolution = true;
        out->metadata.xPixelsPerInch = xRes * scale;
        out->metadata.yPixelsPerInch = yRes * scale;
    }
}

const char* SampleFormatName(uint16_t format) {
    return format == SAMPLEFORMAT_IEEEFP ? "floating-point"
           : format == SAMPLEFORMAT_INT  ? "signed"
                                         : "unsigned";
}

bool DecodeOpened(TIFF* tif, size_t size, TiffMessages* m, DecodedImage* out, std::string* error) {
    TiffLayout t = ReadLayout(tif);
    if (!CheckStripsAgainstData(tif, t, size, error)) return false;
    if (t.sampleFormat != SAMPLEFORMAT_UINT && t.sampleFormat != SAMPLEFORMAT_INT &&
        t.sampleFormat != SAMPLEFORMAT_IEEEFP) {
        *error = "sample format " + std::to_string(t.sampleFormat) + " is not read";
        return false;
    }
    const bool direct = ReadsDirectly(tif, &t);
    if (!direct && (t.sampleFormat != SAMPLEFORMAT_UINT || t.bits > 16)) {
        *error =
            std::to_string(t.bits) + "-bit " + SampleFormatName(t.sampleFormat) +
            " samples with photometric " + std::to_string(t.photometric) + " and " +
            std::to_string(t.colourSamples) +
            " colour samples are not read (grey and RGB are read with 1, 2, 4, 8, 16 or 32-bit integers or "
            "16, 32 or 64-bit floats, other kinds with unsigned integers of 1 to 16 bits)";
        return false;
    }
    const int channels = direct ? t.colourSamples + (t.alpha ? 1 : 0) : 4;
    if (!AllocateSamples(t.width, t.height, channels, out, error)) return false;
    out->wasSixteenBit = t.bits == 16 && t.sampleFormat != SAMPLEFORMAT_IEEEFP;
    ReadMetadata(tif, out);
    m->decoding = true;
    bool ok = !direct   ? ReadThroughRgba(tif, t, m, out, error)
              : t.tiled ? ReadTilesDirectly(tif, t, m, out, error)
                        : ReadStripsDirectly(tif, t, m, out, error);
    // The RGBA reader premultiplies unassociated alpha itself.
    if (ok && t.alpha && (t.associated || !direct)) Unpremultiply(out);
    return ok && TurnUpright(t.orientation, out, error);
}

}  // namespace

bool DecodeTiff(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
    MemoryStream stream{data, size, nullptr, 0};
    TiffMessages messages;
    TIFF* tif = OpenStream(&stream, "r", &messages);
    if (tif == nullptr) {
        *error = TiffMessage(messages, "damaged header");
        return false;
    }
    bool ok = false;
    try {
        ok = DecodeOpened(tif, size, &messages, out, error);
    } catch (const std::bad_alloc&) {
        *error = "out of memory";
    }
    TIFFClose(tif);
    return ok;
}

bool EncodeTiff(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error) {
    bytes->clear();
    MemoryStream stream{nullptr, 0, bytes, 0};
    TiffMessages messages;
    TIFF* tif = OpenStream(&stream, "w", &messages);
    if (tif == nullptr) {
        *error = TiffMessage(messages, "the TIFF writer failed");
        return false;
    }
    const bool alpha = in.channels == 2 || in.channels == 4;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)in.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)in.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, (uint16_t)in.channels);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, (uint16_t)8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, in.channels <= 2 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (alpha) {
        uint16_t type = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &type);
    }
    if (in.options->compression > 0) {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tif, TIFFTAG_ZIPQUALITY, in.options->compression);
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    } else {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    const ImageMetadata& m = *in.metadata;
    if (!m.iccProfile.empty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, (uint32_t)m.iccProfile.size(), m.iccProfile.data());
    if (m.hasResolution) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, (float)m.xPixelsPerInch);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, (float)m.yPixelsPerInch);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    const size_t stride = (size_t)in.width * in.channels;
    bool ok = true;
    for (int32_t y = 0; y < in.height && ok; ++y)
        ok = TIFFWriteScanline(tif, (void*)(in.samples + stride * (size_t)y), (uint32_t)y, 0) >= 0;
    ok = ok && TIFFFlush(tif);
    TIFFClose(tif);
    if (!ok) *error = TiffMessage(messages, "the TIFF writer failed");
    return ok;
}
