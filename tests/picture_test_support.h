// Small helpers for the picture tests: bitmap files built byte by byte, a
// settings record behind a global block, and a scratch folder.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/settings.h"
#include "pictures/canvas.h"

inline void Put16(std::vector<uint8>& b, uint32 v) {
    b.push_back((uint8)v);
    b.push_back((uint8)(v >> 8));
}
inline void Put32(std::vector<uint8>& b, uint32 v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A bitmap as the tests describe it: the header fields, the colour table
// (0x00RRGGBB entries), masks and the pixel bytes exactly as stored.
struct BitmapParts {
    uint32 headerSize = 40;
    int32 width = 0;
    int32 height = 0;
    uint32 bits = 24;
    uint32 compression = 0;
    uint32 colorsUsed = 0;
    std::vector<uint32> palette;
    std::vector<uint32> masks;  // after a 40-byte header, or inside a larger one
    std::vector<uint8> pixels;
    bool fileHeader = true;
};

inline std::vector<uint8> BuildBitmap(const BitmapParts& p) {
    std::vector<uint8> dib;
    Put32(dib, p.headerSize);
    if (p.headerSize == 12) {
        Put16(dib, (uint32)p.width);
        Put16(dib, (uint32)p.height);
        Put16(dib, 1);
        Put16(dib, p.bits);
    } else {
        Put32(dib, (uint32)p.width);
        Put32(dib, (uint32)p.height);
        Put16(dib, 1);
        Put16(dib, p.bits);
        Put32(dib, p.compression);
        Put32(dib, (uint32)p.pixels.size());
        Put32(dib, 2835);
        Put32(dib, 2835);
        Put32(dib, p.colorsUsed);
        Put32(dib, 0);
        // Masks inside the larger headers, then the rest of the header.
        size_t k = 0;
        while (dib.size() < p.headerSize)
            Put32(dib, k < p.masks.size() && p.headerSize > 40 ? p.masks[k++] : 0);
        if (p.headerSize == 40)
            for (uint32 m : p.masks) Put32(dib, m);
    }
    for (uint32 c : p.palette) {
        dib.push_back((uint8)c);
        dib.push_back((uint8)(c >> 8));
        dib.push_back((uint8)(c >> 16));
        if (p.headerSize != 12) dib.push_back(0);
    }
    const size_t pixelOffset = dib.size();
    dib.insert(dib.end(), p.pixels.begin(), p.pixels.end());
    if (!p.fileHeader) return dib;
    std::vector<uint8> file = {'B', 'M'};
    Put32(file, (uint32)(14 + dib.size()));
    Put32(file, 0);
    Put32(file, (uint32)(14 + pixelOffset));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// A 24-bit bottom-up bitmap file whose pixel (x, y) is colour(x, y).
inline std::vector<uint8> Build24BitFile(int32 width, int32 height, RGBPixel (*colour)(int32 x, int32 y)) {
    BitmapParts p;
    p.width = width;
    p.height = height;
    const size_t stride = ((size_t)width * 3 + 3) / 4 * 4;
    p.pixels.assign(stride * (size_t)height, 0);
    for (int32 y = 0; y < height; ++y) {
        uint8* row = p.pixels.data() + stride * (size_t)(height - 1 - y);
        for (int32 x = 0; x < width; ++x) {
            RGBPixel c = colour(x, y);
            row[3 * x] = c.blue;
            row[3 * x + 1] = c.green;
            row[3 * x + 2] = c.red;
        }
    }
    return BuildBitmap(p);
}

// A folder of its own under /tmp for one test, removed afterwards.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        char pattern[] = "/tmp/lustrata-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string Write(const std::string& name, const std::vector<uint8>& bytes) const {
        std::string file = path + "/" + name;
        FILE* f = fopen(file.c_str(), "wb");
        if (f != nullptr) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return file;
    }
};

// A global block whose filter record holds a default settings record.
struct SettingsFixture {
    FilterGlobals* g;
    FilterRecord record{};
    FilterSettings settings{};
    char* settingsPointer;
    int16 result = 0;
    SettingsFixture() {
        g = new FilterGlobals();
        SetDefaultSettings(&settings);
        settingsPointer = (char*)&settings;
        record.parameters = &settingsPointer;
        g->filterRecord = &record;
        g->result = &result;
    }
    ~SettingsFixture() { delete g; }
    SettingsFixture(const SettingsFixture&) = delete;
    SettingsFixture& operator=(const SettingsFixture&) = delete;
};
