// PNG through libpng: any bit depth and colour type in, reduced to 8-bit
// grey, grey + alpha, RGB or RGBA; iCCP and pHYs kept both ways.
#include <png.h>
#include <setjmp.h>
#include <string.h>
#include <zlib.h>

#include <new>

#include "image_codecs.h"

namespace {

const double kMetresPerInch = 0.0254;

// Reading from memory, and libpng's errors turned into our message.
struct PngReadState {
    const uint8_t* data;
    size_t size;
    size_t pos;
    std::string message;
};

void OnPngError(png_structp png, png_const_charp message) {
    PngReadState* state = (PngReadState*)png_get_error_ptr(png);
    if (state != nullptr && state->message.empty()) state->message = message;
    png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk, say) are not worth a line.
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    PngReadState* state = (PngReadState*)png_get_io_ptr(png);
    if (length > state->size - state->pos) {
        state->message = "the file ends early";
        png_longjmp(png, 1);
    }
    memcpy(out, state->data + state->pos, length);
    state->pos += length;
}

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    std::vector<uint8_t>* bytes = (std::vector<uint8_t>*)png_get_io_ptr(png);
    bytes->insert(bytes->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// The fields both writers share: compression, ICC profile and resolution.
// Level 1, the default, is the fastest: every row filtered with Sub (each
// byte less the one a pixel to its left) and deflated with run-length
// matches only, three times quicker than level 3 with libpng's choice of
// filter per row, in a file of about the same size for a smooth picture.
// Levels 2 to 9 keep libpng's choice of filter and zlib's own matching.
void PutMetadata(png_structp png, png_infop info, const ImageMetadata& m, int compression) {
    png_set_compression_level(png, compression);
    if (compression == 1) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_strategy(png, Z_RLE);
    }
    if (!m.iccProfile.empty()) {
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, m.iccProfile.data(),
                     (png_uint_32)m.iccProfile.size());
    }
    if (m.hasResolution) {
        png_set_pHYs(png, info, (png_uint_32)(m.xPixelsPerInch / kMetresPerInch + 0.5),
                     (png_uint_32)(m.yPixelsPerInch / kMetresPerInch + 0.5), PNG_RESOLUTION_METER);
    }
}

bool WriteRows(int32_t width, int32_t height, int bitDepth, int colourType, const uint8_t* rows,
               size_t stride, const ImageMetadata& m, int compression, std::vector<uint8_t>* bytes,
               std::string* error) {
    if (compression == 1) {
        static const int kChannels[7] = {1, 0, 3, 0, 2, 0, 4};  // by colour type
        const BandedPngRows banded{width, height, bitDepth, colourType, kChannels[colourType],
                                   rows,  stride, &m};
        return WriteBandedPng(banded, bytes, error);
    }
    PngReadState state{nullptr, 0, 0, std::string()};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        *error = "out of memory";
        return false;
    }
    bytes->clear();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = state.message.empty() ? "the PNG writer failed" : state.message;
        return false;
    }
    png_set_write_fn(png, bytes, AppendToVector, FlushNothing);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    PutMetadata(png, info, m, compression);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) png_write_row(png, (png_const_bytep)(rows + stride * (size_t)y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
    // The header's size first: libpng reads on to the first pixel data
    // before it reports the size.
    if (size >= 33 && memcmp(data + 12, "IHDR", 4) == 0) {
        const uint32_t width = (uint32_t)data[16] << 24 | data[17] << 16 | data[18] << 8 | data[19];
        const uint32_t height = (uint32_t)data[20] << 24 | data[21] << 16 | data[22] << 8 | data[23];
        static const int kSamples[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
        const int depth = data[24], type = data[25] <= 6 ? data[25] : 0;
        const int bits = depth * (kSamples[type] > 0 ? kSamples[type] : 1);
        // Deflate expands at most 1032 times.
        if (!CheckClaimFitsFile(width, height, bits, 1032, size, error)) return false;
    }
    if (DecodePngQuickly(data, size, out)) {
        error->clear();
        return true;
    }
    return DecodePngWithLibpng(data, size, out, error);
}

bool DecodePngWithLibpng(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
    PngReadState state{data, size, 0, std::string()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "out of memory";
        return false;
    }
    error->clear();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error->empty()) *error = state.message.empty() ? "damaged" : state.message;
        return false;
    }
    png_set_read_fn(png, &state, ReadFromMemory);
    // Our own limits apply, checked below; libpng's would refuse earlier
    // with a message of its own.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_chunk_malloc_max(png, 64 << 20);
    // Chunks that are not used are skipped unread: text (whose compressed
    // forms can inflate for long), and every chunk libpng does not know.
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0eXIf\0sPLT\0tIME\0hIST\0bKGD\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, (int)(sizeof kSkipped / 5));
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);

    // Everything to 8 bits: palettes and tRNS to colour and alpha, small
    // grey depths scaled up, 16 bits cut to their high byte.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);

    if (!AllocateSamples(width, height, channels, out, error)) png_longjmp(png, 1);
    out->wasSixteenBit = bitDepth == 16;
    png_bytep iccData = nullptr;
    png_charp iccName = nullptr;
    png_uint_32 iccLength = 0;
    int iccCompression = 0;
    if (png_get_iCCP(png, info, &iccName, &iccCompression, &iccData, &iccLength) && iccLength > 0)
        out->metadata.iccProfile.assign(iccData, iccData + iccLength);
    png_uint_32 xRes = 0, yRes = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER && xRes > 0 &&
        yRes > 0) {
        out->metadata.hasResolution = true;
        out->metadata.xPixelsPerInch = xRes * kMetresPerInch;
        out->metadata.yPixelsPerInch = yRes * kMetresPerInch;
    }

    const size_t stride = (size_t)width * (size_t)channels;
    const int passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            if (DecodingInterrupted()) {
                *error = "interrupted";
                png_longjmp(png, 1);
            }
            png_read_row(png, out->samples.data() + stride * y, nullptr);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool EncodePng(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error) {
    static const int kTypes[5] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                  PNG_COLOR_TYPE_RGB_ALPHA};
    return WriteRows(in.width, in.height, 8, kTypes[in.channels], in.samples,
                     (size_t)in.width * (size_t)in.channels, *in.metadata, in.options->compression, bytes,
                     error);
}

bool EncodeGrey16Png(int32_t width, int32_t height, const std::vector<uint16_t>& samples,
                     const ImageWriteOptions& options, std::vector<uint8_t>* bytes, std::string* error) {
    if (width < 1 || height < 1 || samples.size() != (size_t)width * (size_t)height) {
        *error = "cannot write a 16-bit PNG of " + std::to_string(width) + " x " + std::to_string(height) +
                 " samples";
        return false;
    }
    // PNG holds its samples big-endian.
    std::vector<uint8_t> rows;
    try {
        rows.resize(samples.size() * 2);
    } catch (const std::bad_alloc&) {
        *error = "out of memory";
        return false;
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        rows[2 * i] = (uint8_t)(samples[i] >> 8);
        rows[2 * i + 1] = (uint8_t)samples[i];
    }
    ImageMetadata none;
    return WriteRows(width, height, 16, PNG_COLOR_TYPE_GRAY, rows.data(), (size_t)width * 2, none,
                     options.compression, bytes, error);
}
