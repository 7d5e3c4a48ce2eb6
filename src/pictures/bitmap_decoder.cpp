// Windows bitmap reader. All offsets are checked against the buffer in 64-bit
// arithmetic before any byte is read; a picture that fails any check gives
// null and no canvas.
#include "bitmap_decoder.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../platform/picture_files.h"

namespace {

enum {
    kFileHeaderSize = 14,
    kCoreHeaderSize = 12,
    kInfoHeaderSize = 40,
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiAlphaBitfields = 6,
};

uint32 Read16(const uint8* p) {
    return (uint32)p[0] | (uint32)p[1] << 8;
}
uint32 Read32(const uint8* p) {
    return (uint32)p[0] | (uint32)p[1] << 8 | (uint32)p[2] << 16 | (uint32)p[3] << 24;
}

// One channel of a BI_BITFIELDS pixel: where it sits and how wide it is.
struct ChannelMask {
    uint32 mask;
    int shift;
    int bits;
};

// Accepts an empty mask (channel reads 0) or one contiguous run of bits.
bool MakeChannelMask(uint32 mask, ChannelMask* out) {
    out->mask = mask;
    out->shift = 0;
    out->bits = 0;
    if (mask == 0) return true;
    while (((mask >> out->shift) & 1u) == 0) out->shift++;
    uint32 run = mask >> out->shift;
    while (out->bits < 32 && ((run >> out->bits) & 1u) != 0) out->bits++;
    if (out->bits < 32 && (run >> out->bits) != 0) return false;  // holes in the mask
    return true;
}

// The channel's value scaled to 0..255: the top 8 bits of a wide channel,
// a rounded scale-up of a narrow one.
uint8 ChannelValue(const ChannelMask& m, uint32 pixel) {
    if (m.bits == 0) return 0;
    uint32 v = (pixel & m.mask) >> m.shift;
    if (m.bits >= 8) return (uint8)(v >> (m.bits - 8));
    uint32 top = (1u << m.bits) - 1;
    return (uint8)((v * 255 + top / 2) / top);
}

// Everything the header says about the pixels.
struct DibLayout {
    int32 width;
    int32 height;  // rows, always positive
    bool topDown;
    int bitCount;
    uint32 compression;
    ChannelMask masks[3];  // red, green, blue
    RGBPixel palette[256];
    uint64_t pixelOffset;  // from the start of the DIB
    uint64_t pixelBytes;   // bytes of pixel data available from there
};

bool SizeIsAllowed(int64_t width, int64_t height, int64_t maxPixels) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    return width * height <= maxPixels;
}

// Reads the info or core header, the masks and the colour table of the DIB
// at dib (size bytes). pixelOffset is the offset of the pixel data from the
// DIB start when a file header gives it, or -1 when the data follows the
// colour table directly.
bool ReadDibLayout(const uint8* dib, size_t size, int64_t pixelOffset, int64_t maxPixels, DibLayout* out) {
    memset(out, 0, sizeof(*out));
    if (size < 4) return false;
    const uint32 headerSize = Read32(dib);
    if (headerSize > size) return false;

    int64_t width = 0, height = 0;
    uint32 clrUsed = 0;
    uint64_t sizeImage = 0;
    int paletteEntrySize = 4;
    if (headerSize == kCoreHeaderSize) {
        width = Read16(dib + 4);
        height = Read16(dib + 6);
        out->bitCount = (int)Read16(dib + 10);
        out->compression = kBiRgb;
        paletteEntrySize = 3;
        if (out->bitCount != 1 && out->bitCount != 4 && out->bitCount != 8 && out->bitCount != 24)
            return false;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
               headerSize == 108 || headerSize == 124) {
        width = (int32)Read32(dib + 4);
        height = (int32)Read32(dib + 8);
        out->bitCount = (int)Read16(dib + 14);
        out->compression = Read32(dib + 16);
        sizeImage = Read32(dib + 20);
        clrUsed = Read32(dib + 32);
    } else {
        return false;
    }

    if (height < 0) {
        out->topDown = true;
        height = -height;
    }
    if (!SizeIsAllowed(width, height, maxPixels)) return false;
    out->width = (int32)width;
    out->height = (int32)height;

    const int bits = out->bitCount;
    const uint32 compression = out->compression;
    if (compression == kBiRgb) {
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    } else if (compression == kBiRle8) {
        if (bits != 8 || out->topDown) return false;
    } else if (compression == kBiRle4) {
        if (bits != 4 || out->topDown) return false;
    } else if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
        // In the 64-byte OS/2 header, compression 3 means Huffman coding.
        if ((bits != 16 && bits != 32) || headerSize == 64) return false;
    } else {
        return false;  // embedded JPEG/PNG and other kinds
    }

    // Colour masks: inside the larger headers, after the 40-byte one.
    uint64_t tableStart = headerSize;
    uint32 maskValues[3];
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
        uint64_t masksAt = kInfoHeaderSize;
        if (headerSize == kInfoHeaderSize) tableStart += compression == kBiAlphaBitfields ? 16 : 12;
        if (masksAt + 12 > size || tableStart > size) return false;
        for (int k = 0; k < 3; ++k) maskValues[k] = Read32(dib + masksAt + 4 * k);
    } else if (bits == 16) {
        maskValues[0] = 0x7C00;
        maskValues[1] = 0x03E0;
        maskValues[2] = 0x001F;
    } else {
        maskValues[0] = 0x00FF0000;
        maskValues[1] = 0x0000FF00;
        maskValues[2] = 0x000000FF;
    }
    for (int k = 0; k < 3; ++k) {
        if (!MakeChannelMask(maskValues[k], &out->masks[k])) return false;
    }

    // Colour table: clrUsed entries, or all 2^bits of an indexed picture.
    uint64_t entries = clrUsed;
    if (entries == 0 && bits <= 8) entries = 1u << bits;
    const uint64_t tableEnd = tableStart + entries * (uint64_t)paletteEntrySize;
    uint64_t readable = entries;
    if (pixelOffset >= 0) {
        // With a file header the pixels may start before a long table ends;
        // only the entries in front of them are taken.
        if ((uint64_t)pixelOffset < tableStart || (uint64_t)pixelOffset > size) return false;
        uint64_t room = ((uint64_t)pixelOffset - tableStart) / (uint64_t)paletteEntrySize;
        if (readable > room) readable = room;
        out->pixelOffset = (uint64_t)pixelOffset;
    } else {
        if (tableEnd > size) return false;
        out->pixelOffset = tableEnd;
    }
    if (bits <= 8) {
        if (readable > 256) readable = 256;
        for (uint64_t k = 0; k < readable; ++k) {
            const uint8* e = dib + tableStart + k * (uint64_t)paletteEntrySize;
            out->palette[k] = RGBPixel{e[2], e[1], e[0]};
        }
    }

    out->pixelBytes = size - out->pixelOffset;
    if ((compression == kBiRle8 || compression == kBiRle4) && sizeImage != 0 && sizeImage < out->pixelBytes) {
        out->pixelBytes = sizeImage;
    }
    return true;
}

// Uncompressed and bit-field pixels: every row must be present in full.
bool DecodeRows(const DibLayout& d, const uint8* pixels, Canvas* c) {
    const uint64_t stride = ((uint64_t)d.width * (uint64_t)d.bitCount + 31) / 32 * 4;
    if (stride * (uint64_t)d.height > d.pixelBytes) return false;
    for (int32 row = 0; row < d.height; ++row) {
        const uint8* src = pixels + stride * (uint64_t)row;
        const int32 y = d.topDown ? row : d.height - 1 - row;
        for (int32 x = 0; x < d.width; ++x) {
            RGBPixel p;
            switch (d.bitCount) {
                case 1:
                    p = d.palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
                    break;
                case 4:
                    p = d.palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
                    break;
                case 8:
                    p = d.palette[src[x]];
                    break;
                case 24:
                    p = RGBPixel{src[3 * x + 2], src[3 * x + 1], src[3 * x]};
                    break;
                default: {
                    uint32 v = d.bitCount == 16 ? Read16(src + 2 * x) : Read32(src + 4 * x);
                    p = RGBPixel{ChannelValue(d.masks[0], v), ChannelValue(d.masks[1], v),
                                 ChannelValue(d.masks[2], v)};
                    break;
                }
            }
            SetCanvasPixel(c, x, y, p);
        }
    }
    return true;
}

// RLE8 and RLE4 (bottom-up only). Pixels the stream skips stay black.
// A command cut off by the end of the data is damage; a stream that simply
// ends without its end-of-bitmap mark keeps what it drew.
bool DecodeRunLengths(const DibLayout& d, const uint8* data, Canvas* c) {
    const bool four = d.compression == kBiRle4;
    const uint64_t n = d.pixelBytes;
    uint64_t pos = 0;
    int64_t x = 0, row = 0;
    auto put = [&](int64_t px, uint32 index) {
        if (px < d.width && row < d.height)
            SetCanvasPixel(c, (int32)px, d.height - 1 - (int32)row, d.palette[index]);
    };
    while (pos + 2 <= n && row < d.height) {
        const uint32 count = data[pos];
        const uint32 value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // Encoded run: one index, or two alternating nibbles.
            for (uint32 k = 0; k < count; ++k) {
                uint32 index = four ? ((k & 1) ? value & 15 : value >> 4) : value;
                put(x + k, index);
            }
            x += count;
        } else if (value == 0) {  // end of line
            x = 0;
            row++;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            if (pos + 2 > n) return false;
            x += data[pos];
            row += data[pos + 1];
            pos += 2;
        } else {  // absolute run of value pixels, padded to a 16-bit boundary
            const uint64_t bytes = four ? (value + 1) / 2 : value;
            if (pos + bytes > n) return false;
            for (uint32 k = 0; k < value; ++k) {
                uint32 index =
                    four ? ((k & 1) ? data[pos + k / 2] & 15 : data[pos + k / 2] >> 4) : data[pos + k];
                put(x + k, index);
            }
            x += value;
            pos += (bytes + 1) & ~(uint64_t)1;
        }
        if (x > d.width) x = d.width;  // beyond the right edge nothing is drawn
    }
    return true;
}

Canvas* DecodeDibWithOffset(const uint8* dib, size_t size, int64_t pixelOffset, int64_t maxPixels,
                            bool* outOfMemory) {
    if (outOfMemory != nullptr) *outOfMemory = false;
    if (dib == nullptr) return nullptr;
    DibLayout* d = (DibLayout*)malloc(sizeof(DibLayout));
    if (d == nullptr) {
        if (outOfMemory != nullptr) *outOfMemory = true;
        return nullptr;
    }
    Canvas* c = nullptr;
    if (ReadDibLayout(dib, size, pixelOffset, maxPixels, d)) {
        c = NewCanvas(d->width, d->height);
        if (c == nullptr && outOfMemory != nullptr) *outOfMemory = true;
        if (c != nullptr) {
            const uint8* pixels = dib + d->pixelOffset;
            bool ok = (d->compression == kBiRle8 || d->compression == kBiRle4)
                          ? DecodeRunLengths(*d, pixels, c)
                          : DecodeRows(*d, pixels, c);
            if (!ok) {
                DeleteCanvas(c);
                c = nullptr;
            }
        }
    }
    free(d);
    return c;
}

}  // namespace

Canvas* DecodeDib(const uint8* data, size_t size) {
    return DecodeDibWithOffset(data, size, -1, kMaxPicturePixels, nullptr);
}

Canvas* DecodeBitmapFile(const uint8* data, size_t size, int64_t maxPixels, bool* outOfMemory) {
    if (outOfMemory != nullptr) *outOfMemory = false;
    if (data == nullptr || size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') return nullptr;
    const uint64_t offBits = Read32(data + 10);
    if (offBits < kFileHeaderSize) return nullptr;
    return DecodeDibWithOffset(data + kFileHeaderSize, size - kFileHeaderSize,
                               (int64_t)(offBits - kFileHeaderSize), maxPixels, outOfMemory);
}

Canvas* DecodePicture(const uint8* data, size_t size) {
    if (data == nullptr || size < 4) return nullptr;
    if (data[0] == 'B' && data[1] == 'M') return DecodeBitmapFile(data, size, kMaxPicturePixels);
    return DecodeCompressedPicture(data, size);
}

Canvas* LoadPictureFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    FILE* f = OpenPictureFile(path);
    if (f == nullptr) return nullptr;
    Canvas* c = nullptr;
    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0) length = ftell(f);
    if (length > 0 && length <= kMaxPictureFileBytes && fseek(f, 0, SEEK_SET) == 0) {
        uint8* bytes = (uint8*)malloc((size_t)length);
        if (bytes != nullptr) {
            if (fread(bytes, 1, (size_t)length, f) == (size_t)length)
                c = DecodePicture(bytes, (size_t)length);
            free(bytes);
        }
    }
    fclose(f);
    return c;
}
