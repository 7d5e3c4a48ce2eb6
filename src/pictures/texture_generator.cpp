// Procedural textures: presets 1 to 12 set the generator's parameters, then
// the pattern's rows are drawn as grey pixels into the 256 x 256 texture
// canvas. Preset 13 is a texture from a picture file and is left alone.
#include "texture_generator.h"

#include "canvas.h"
#include "texture_patterns.h"

namespace {

struct TexturePresetRow {
    int32 pattern, coarseness, roughness, wave, bias;
};

// Presets 1..13 in order.
const TexturePresetRow kTexturePresets[13] = {
    {0, 1, 5, 1, 0},   {1, 1, 5, 1, 0},   {1, 1, 5, 3, 0},   {1, 1, 5, 5, 0}, {1, 1, 5, 2, 0},
    {10, 3, 4, 3, 40}, {7, 2, 5, 55, 0},  {6, 2, 5, 3, 0},   {9, 3, 5, 3, 0}, {9, 3, 5, 3, 0},
    {9, 3, 5, 3, 0},   {10, 3, 5, 2, 40}, {13, 1, 5, 10, 0},
};

bool RunBuffersAllocated(FilterGlobals* g) {
    for (int32 i = 0; i < kRunBufferCount; ++i) {
        if (g->buffers[i].data == nullptr) return false;
    }
    return true;
}

int32 GreyAt(const Canvas* canvas, int32 x, int32 y) {
    return GetCanvasPixel(canvas, x, y).green;
}

// Makes the walk texture wrap after 240 rows: rows 0..16 fade from the rows
// 239..255 into their own content, so row 0 repeats row 239.
void BlendTopWithBottom(Canvas* canvas) {
    for (int32 y = 0; y <= 16; ++y) {
        for (int32 x = 0; x < 256; ++x) {
            const int32 a = GreyAt(canvas, x, y);
            const int32 b = GreyAt(canvas, x, 239 + y);
            const uint8 v = (uint8)((a * y + b * (16 - y)) / 16);
            SetCanvasPixel(canvas, x, y, RGBPixel{v, v, v});
        }
    }
}

}  // namespace

void RegenerateTexture(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr || s->texturePreset == 13) return;
    Canvas* canvas = CanvasFromHandle(s->textureCanvas);
    if (canvas == nullptr || !RunBuffersAllocated(g)) return;

    // Presets outside 1..13 keep the parameters the record holds.
    if (s->texturePreset >= 1 && s->texturePreset <= 13) {
        const TexturePresetRow& row = kTexturePresets[s->texturePreset - 1];
        s->texturePattern = row.pattern;
        s->textureCoarseness = row.coarseness;
        s->textureRoughness = row.roughness;
        s->textureWave = row.wave;
        s->textureBias = row.bias;
    }
    BuildWaveTable(g, s->textureWave, TextureAmplitude(s->texturePreset));
    g->walkLeft = 0;
    SetUpPattern(g, s);

    // The walk settles over a few rows before the rows that are kept.
    if (s->texturePattern == 1) {
        for (int32 r = 0; r < 8; ++r) DrawPatternRow(g, s, canvas, r);
    }
    for (int32 r = 0; r < 256; ++r) DrawPatternRow(g, s, canvas, r);
    s->textureWidth = 256;
    s->textureHeight = 256;
    if (s->texturePattern == 1) {
        BlendTopWithBottom(canvas);
        s->textureHeight = 240;
    }
}
