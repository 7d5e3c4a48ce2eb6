// A minimal filter for the texture and settings file tests: a global block,
// a filter record whose parameters handle holds a default settings record,
// and optionally the texture canvas and stand-in run buffers.
#pragma once
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "core/globals.h"
#include "core/settings.h"
#include "pictures/canvas.h"

struct TextureFixture {
    FilterGlobals* g;
    FilterRecord record{};
    FilterSettings settings{};
    char* settingsPointer;
    int16 result = 0;
    std::vector<uint8> bufferBytes[kRunBufferCount];

    TextureFixture() {
        g = (FilterGlobals*)calloc(1, sizeof(FilterGlobals));
        SetDefaultSettings(&settings);
        settingsPointer = (char*)&settings;
        record.parameters = &settingsPointer;
        g->filterRecord = &record;
        g->result = &result;
    }
    ~TextureFixture() {
        DeleteCanvas(Canvas());
        free((void*)settings.environmentReference);
        free((void*)settings.textureReference);
        free(g);
    }
    TextureFixture(const TextureFixture&) = delete;
    TextureFixture& operator=(const TextureFixture&) = delete;

    ::Canvas* Canvas() { return CanvasFromHandle(settings.textureCanvas); }

    // The texture canvas and all six run buffers, as a started run has them.
    void MakeCanvasAndBuffers() {
        settings.textureCanvas = (intptr_t)NewCanvas(256, 256);
        for (int i = 0; i < kRunBufferCount; ++i) {
            bufferBytes[i].assign(16, 0);
            g->buffers[i].data = bufferBytes[i].data();
        }
    }

    int Grey(int x, int y) { return GetCanvasPixel(Canvas(), x, y).green; }

    std::vector<uint8> Pixels() {
        ::Canvas* c = Canvas();
        return std::vector<uint8>(c->pixels, c->pixels + 256 * 256 * 3);
    }
};
