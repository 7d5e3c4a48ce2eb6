// TIFF through libtiff, on memory streams. Grey and RGB strips of 8 or 16
// bits are read row by row; every other kind (palette, YCbCr, CMYK, tiles,
// separate planes) through libtiff's RGBA reader. Written as deflated
// grey, grey + alpha, RGB or RGBA with unassociated alpha.
#include <string.h>

#include <new>

#include <tiffio.h>

#include "image_codecs.h"

namespace {

// The last message libtiff gave (its handlers are process-wide).
thread_local std::string gTiffMessage;

void OnTiffError(const char*, const char* format, va_list args) {
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    if (gTiffMessage.empty()) gTiffMessage = text;
}
void OnTiffWarning(const char*, const char*, va_list) {}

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

TIFF* OpenStream(MemoryStream* s, const char* mode) {
    TIFFSetErrorHandler(OnTiffError);
    TIFFSetWarningHandler(OnTiffWarning);
    gTiffMessage.clear();
    return TIFFClientOpen("memory", mode, (thandle_t)s, StreamRead, StreamWrite, StreamSeek, StreamClose,
                          StreamSize, StreamMap, StreamUnmap);
}

std::string TiffMessage(const char* fallback) {
    return gTiffMessage.empty() ? fallback : gTiffMessage;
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

// How many times a compression can expand its data at most (generous),
// so that a small file cannot claim a huge picture.
int64_t MaxExpansion(uint16_t compression) {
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
        default:
            return 1 << 16;
    }
}

bool ReadScanlines(TIFF* tif, int samplesPerPixel, int bits, DecodedImage* out, std::string* error) {
    std::vector<uint8_t> row;
    try {
        row.resize((size_t)TIFFScanlineSize64(tif));
    } catch (const std::bad_alloc&) {
        *error = "out of memory";
        return false;
    }
    const size_t bytesPerSample = bits / 8;
    if (row.size() < (size_t)out->width * samplesPerPixel * bytesPerSample) {
        *error = "damaged: rows shorter than the width";
        return false;
    }
    const int n = out->channels;
    for (int32_t y = 0; y < out->height; ++y) {
        if (DecodingInterrupted()) {
            *error = "interrupted";
            return false;
        }
        if (TIFFReadScanline(tif, row.data(), (uint32_t)y, 0) < 0) {
            *error = TiffMessage("damaged strip");
            return false;
        }
        uint8_t* target = out->samples.data() + (size_t)y * out->width * n;
        for (int32_t x = 0; x < out->width; ++x) {
            for (int k = 0; k < n; ++k) {
                const size_t at = ((size_t)x * samplesPerPixel + k) * bytesPerSample;
                // 16-bit samples are in the machine's order: keep the high byte.
                target[(size_t)x * n + k] =
                    bits == 16 ? (uint8_t)(*(const uint16_t*)(row.data() + at) >> 8) : row[at];
            }
        }
    }
    return true;
}

bool ReadThroughRgba(TIFF* tif, bool alpha, DecodedImage* out, std::string* error) {
    // The RGBA reader fills 32-bit pixels; out->samples was sized for four
    // channels and is compacted afterwards when there is no alpha.
    if (!TIFFReadRGBAImageOriented(tif, (uint32_t)out->width, (uint32_t)out->height,
                                   (uint32_t*)out->samples.data(), ORIENTATION_TOPLEFT, 1)) {
        *error = TiffMessage("cannot decode this kind of TIFF");
        return false;
    }
    const size_t count = (size_t)out->width * (size_t)out->height;
    uint8_t* p = out->samples.data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t v;
        memcpy(&v, p + 4 * i, 4);
        uint8_t rgba[4] = {(uint8_t)TIFFGetR(v), (uint8_t)TIFFGetG(v), (uint8_t)TIFFGetB(v),
                           (uint8_t)TIFFGetA(v)};
        memcpy(p + (alpha ? 4 : 3) * i, rgba, alpha ? 4 : 3);
    }
    if (!alpha) {
        out->samples.resize(count * 3);
        out->channels = 3;
    }
    return true;
}

}  // namespace

bool DecodeTiff(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
    MemoryStream stream{data, size, nullptr, 0};
    TIFF* tif = OpenStream(&stream, "r");
    if (tif == nullptr) {
        *error = TiffMessage("damaged header");
        return false;
    }
    uint32_t width = 0, height = 0;
    uint16_t samplesPerPixel = 1, bits = 1, photometric = PHOTOMETRIC_MINISBLACK,
             planar = PLANARCONFIG_CONTIG;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) photometric = PHOTOMETRIC_MINISBLACK;

    const int colourSamples = samplesPerPixel > extraCount ? samplesPerPixel - extraCount : 0;
    const bool alpha = extraCount > 0 && colourSamples > 0;
    const bool associated = alpha && extraTypes != nullptr && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
    const bool direct = !TIFFIsTiled(tif) && planar == PLANARCONFIG_CONTIG && (bits == 8 || bits == 16) &&
                        ((photometric == PHOTOMETRIC_MINISBLACK && colourSamples == 1) ||
                         (photometric == PHOTOMETRIC_RGB && colourSamples == 3));
    const int channels = direct ? colourSamples + (alpha ? 1 : 0) : 4;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    bool ok =
        CheckClaimFitsFile(width, height, samplesPerPixel * bits, MaxExpansion(compression), size, error) &&
        AllocateSamples(width, height, channels, out, error);
    if (ok) {
        out->wasSixteenBit = bits == 16;
        if (direct) {
            ok = ReadScanlines(tif, samplesPerPixel, bits, out, error);
        } else {
            ok = ReadThroughRgba(tif, alpha, out, error);
        }
        // The RGBA reader premultiplies unassociated alpha itself.
        if (ok && alpha && (associated || !direct)) Unpremultiply(out);
    }
    if (ok) {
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
    TIFFClose(tif);
    return ok;
}

bool EncodeTiff(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error) {
    bytes->clear();
    MemoryStream stream{nullptr, 0, bytes, 0};
    TIFF* tif = OpenStream(&stream, "w");
    if (tif == nullptr) {
        *error = TiffMessage("the TIFF writer failed");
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
    if (!ok) *error = TiffMessage("the TIFF writer failed");
    return ok;
}
