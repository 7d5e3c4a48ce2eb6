// Palette reduction and the bitmap and icon file layouts.
#include "icon_files.h"

#include <algorithm>
#include <array>

namespace {

// Reduces a square RGB picture to at most 256 colours and lays out bitmap and icon files as bytes
// in memory. QuantisePicture yields a palette and one index per pixel, which BitmapFileBytes
// writes as an 8-bit bitmap; IconFileBytes stands apart and works straight from RGBA pixels. Both
// writers append to a byte vector through the same small helpers, so the order of their calls is
// the file layout.
typedef std::array<uint8_t, 3> Colour;

// Packs a colour into one number, red highest. Two colours have the same key only when they are
// equal, which makes it fit for sorting before duplicates are removed.
uint32_t Key(const Colour& c) {
    return ((uint32_t)c[0] << 16) | ((uint32_t)c[1] << 8) | c[2];
}

// Writes the low byte first, so 0x1234 becomes 34 12. Shifting gives that order whatever the byte
// order of the machine.
void Put16(std::vector<uint8_t>* b, uint32_t v) {
    b->push_back((uint8_t)v);
    b->push_back((uint8_t)(v >> 8));
}
void Put32(std::vector<uint8_t>* b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// The height goes in as a positive number, which means rows stored from the bottom up; both
// writers run y downwards to match.
void PutInfoHeader(std::vector<uint8_t>* b, int width, int height, int bits, uint32_t imageBytes,
                   int colours) {
    Put32(b, 40);
    Put32(b, (uint32_t)width);
    Put32(b, (uint32_t)height);
    Put16(b, 1);
    Put16(b, (uint32_t)bits);
    Put32(b, 0);  // uncompressed
    Put32(b, imageBytes);
    // The unit is pixels per metre: 72 / 0.0254 is 2834.6.
    Put32(b, 2835);  // 72 dpi
    Put32(b, 2835);
    Put32(b, (uint32_t)colours);
    Put32(b, 0);
}

// One box of the median cut: a run of the sorted colour list.
struct Box {
    // Indices into the one shared list. The boxes cover it without gaps or overlaps, so sorting
    // inside one box leaves the others intact.
    size_t first, count;
};

int Range(const std::vector<Colour>& colours, const Box& box, int channel) {
    int lo = 255, hi = 0;
    for (size_t i = box.first; i < box.first + box.count; ++i) {
        lo = std::min(lo, (int)colours[i][channel]);
        hi = std::max(hi, (int)colours[i][channel]);
    }
    return hi - lo;
}

}  // namespace

PalettePicture QuantisePicture(const IconPicture& picture) {
    const int pixels = picture.side * picture.side;
    std::vector<Colour> all(pixels);
    for (int i = 0; i < pixels; ++i)
        all[i] = {picture.rgb[3 * i], picture.rgb[3 * i + 1], picture.rgb[3 * i + 2]};

    std::vector<Colour> distinct = all;
    std::sort(distinct.begin(), distinct.end(),
              [](const Colour& a, const Colour& b) { return Key(a) < Key(b); });
    // unique drops only neighbouring duplicates, so the sort above must come first.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    PalettePicture out;
    out.side = picture.side;
    out.index.resize(pixels);
    std::vector<Colour> palette;
    if (distinct.size() <= 256) {
        // With few enough colours the palette is exact, and each pixel later finds its own colour
        // at distance 0.
        palette = distinct;
    } else {
        // Median cut over every pixel (so frequent colours weigh more): split
        // the box with the widest channel range at its median until there
        // are 256 boxes; each box's colour is its rounded mean.
        std::vector<Colour> colours = all;
        std::vector<Box> boxes = {Box{0, colours.size()}};
        while (boxes.size() < 256) {
            int best = -1, bestChannel = 0, bestRange = 0;
            for (size_t b = 0; b < boxes.size(); ++b) {
                if (boxes[b].count < 2) continue;
                for (int c = 0; c < 3; ++c) {
                    const int r = Range(colours, boxes[b], c);
                    // The strict comparison from 0 passes over a box of one repeated colour, which
                    // can't be usefully split, and gives ties to the earlier box and channel.
                    if (r > bestRange) {
                        bestRange = r;
                        best = (int)b;
                        bestChannel = c;
                    }
                }
            }
            if (best < 0) break;
            // A copy is needed: the entry is overwritten below, and push_back may move the whole
            // vector.
            Box box = boxes[best];
            const int ch = bestChannel;
            std::sort(colours.begin() + box.first, colours.begin() + box.first + box.count,
                      [ch](const Colour& a, const Colour& b) {
                          // Ties are settled by the full colour, because std::sort doesn't keep
                          // the order of equal items and the split could otherwise vary between
                          // libraries.
                          if (a[ch] != b[ch]) return a[ch] < b[ch];
                          return Key(a) < Key(b);
                      });
            // A chosen box has at least two pixels, so neither half is empty: 5 splits into 2 and
            // 3. The mean below divides by the count and relies on this.
            const size_t half = box.count / 2;
            boxes[best] = Box{box.first, half};
            boxes.push_back(Box{box.first + half, box.count - half});
        }
        for (const Box& box : boxes) {
            uint32_t sum[3] = {0, 0, 0};
            for (size_t i = box.first; i < box.first + box.count; ++i) {
                for (int c = 0; c < 3; ++c) sum[c] += colours[i][c];
            }
            const uint32_t n = (uint32_t)box.count;
            // Adding half the count before dividing rounds to nearest: a sum of 5 over 2 pixels
            // gives 3, not 2.
            palette.push_back({(uint8_t)((sum[0] + n / 2) / n), (uint8_t)((sum[1] + n / 2) / n),
                               (uint8_t)((sum[2] + n / 2) / n)});
        }
        std::sort(palette.begin(), palette.end(),
                  [](const Colour& a, const Colour& b) { return Key(a) < Key(b); });
        // Different boxes can round to the same mean, so the palette may end with fewer than 256
        // colours.
        palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    }

    out.colours = (int)palette.size();
    for (int k = 0; k < out.colours; ++k) {
        for (int c = 0; c < 3; ++c) out.palette[k][c] = palette[k][c];
    }
    // Each pixel takes the nearest palette colour; the lowest index wins ties.
    for (int i = 0; i < pixels; ++i) {
        // The start value lies above the largest possible distance, 3 * 255 * 255 = 195075, so the
        // first palette entry is always taken.
        int best = 0, bestDistance = 1 << 30;
        for (int k = 0; k < out.colours; ++k) {
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                const int e = (int)all[i][c] - (int)palette[k][c];
                d += e * e;
            }
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        out.index[i] = (uint8_t)best;
    }
    return out;
}

std::vector<uint8_t> BitmapFileBytes(const PalettePicture& picture) {
    const int side = picture.side;
    const uint32_t imageBytes = side * side;  // rows of 32 or 64 bytes need no padding
    // The pixels follow the two headers and the palette of four bytes per colour; with 256 colours
    // they start at 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + 40 + 4 * (uint32_t)picture.colours;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(&b, offset + imageBytes);
    Put32(&b, 0);
    Put32(&b, offset);
    PutInfoHeader(&b, side, side, 8, imageBytes, picture.colours);
    for (int k = 0; k < picture.colours; ++k) {
        // Palette entries are stored as blue, green, red and a zero byte, the reverse of the order
        // in memory.
        b.push_back(picture.palette[k][2]);
        b.push_back(picture.palette[k][1]);
        b.push_back(picture.palette[k][0]);
        b.push_back(0);
    }
    for (int y = side - 1; y >= 0; --y) {
        b.insert(b.end(), picture.index.begin() + y * side, picture.index.begin() + (y + 1) * side);
    }
    return b;
}

std::vector<uint8_t> IconFileBytes(const uint8_t* rgba) {
    // The mask takes one bit per pixel and four bytes per row, which matches the 32-bit row value
    // built below.
    const uint32_t colourBytes = kIconSide * kIconSide * 4, maskBytes = kIconSide * 4;
    std::vector<uint8_t> image;
    // The icon image's header counts the colour and mask halves together.
    PutInfoHeader(&image, kIconSide, kIconSide * 2, 32, colourBytes + maskBytes, 0);
    for (int y = kIconSide - 1; y >= 0; --y) {
        for (int x = 0; x < kIconSide; ++x) {
            const uint8_t* p = rgba + 4 * (y * kIconSide + x);
            image.push_back(p[2]);
            image.push_back(p[1]);
            image.push_back(p[0]);
            image.push_back(p[3]);
        }
    }
    for (int y = kIconSide - 1; y >= 0; --y) {
        uint32_t mask = 0;
        for (int x = 0; x < kIconSide; ++x) {
            // Only an alpha of exactly 0 sets the bit; partly transparent pixels rely on the alpha
            // byte written above. The leftmost pixel takes the highest bit.
            if (rgba[4 * (y * kIconSide + x) + 3] == 0) mask |= 1u << (kIconSide - 1 - x);
        }
        // Mask rows are stored most significant bit first.
        for (int k = 3; k >= 0; --k) image.push_back((uint8_t)(mask >> (8 * k)));
    }
    std::vector<uint8_t> b;
    Put16(&b, 0);
    Put16(&b, 1);  // an icon
    Put16(&b, 1);  // one image
    b.push_back(kIconSide);
    b.push_back(kIconSide);
    b.push_back(0);
    b.push_back(0);
    Put16(&b, 1);
    Put16(&b, 32);
    Put32(&b, (uint32_t)image.size());
    // The image data starts right after the 6-byte file header and the single 16-byte directory
    // entry.
    Put32(&b, 6 + 16);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}
