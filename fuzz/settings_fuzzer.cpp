// Fuzz target of the settings file reader: any bytes are read as a settings
// file into a default record. One input length in 16 (length % 16 == 1) also
// has a texture canvas, so the generator draws with whatever parameters were
// read and the texture relief runs over a small field with the read sizes and
// offsets (drawing is slow under the sanitizers, hence not for every input).
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "core/globals.h"
#include "core/settings.h"
#include "dialog/settings_loading.h"
#include "persistence/settings_file.h"
#include "persistence/settings_internal.h"
#include "pictures/canvas.h"
#include "surface/texture_relief.h"

namespace {

const int32 kWidth = 5;
const int32 kHeight = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FilterGlobals* g = (FilterGlobals*)calloc(1, sizeof(FilterGlobals));
    if (g == nullptr) return 0;
    FilterRecord record{};
    FilterSettings settings;
    memset(&settings, 0, sizeof(settings));
    SetDefaultSettings(&settings);
    char* pointer = (char*)&settings;
    record.parameters = &pointer;
    int16 result = 0;
    g->filterRecord = &record;
    g->result = &result;

    // A planned render of kWidth x kHeight pixels and all six buffers.
    g->renderWidth = kWidth;
    g->renderHeight = kHeight;
    g->fieldStride = kWidth + 2;
    g->fieldRows = kHeight + 2;
    g->columnEntries = 3 * kWidth + 2184;
    g->textureColumnsStart = kWidth + 2178;
    std::vector<int32> columns((size_t)g->columnEntries, 0);
    std::vector<int16> field((size_t)(kWidth + 2) * (kHeight + 2), 0);
    std::vector<uint8> texels(65536, 200);
    std::vector<uint8> other(16, 0);
    for (int i = 0; i < kRunBufferCount; ++i) g->buffers[i].data = other.data();
    g->buffers[kColumnBuffer].data = columns.data();
    g->buffers[kHeightFieldBuffer].data = field.data();
    g->buffers[kTextureBuffer].data = texels.data();
    Canvas* canvas = (size % 16 == 1) ? NewCanvas(256, 256) : nullptr;
    settings.textureCanvas = (intptr_t)canvas;

    ReadSettingsMemory(g, data, size, false);

    if (canvas != nullptr) {
        settings.texturePassOn = 1;
        BuildTextureColumns(g);
        for (int32 j = 0; j <= kHeight; ++j) TextureRow(g, j);
    }

    // The picture name preparation, on a name taken from the input.
    char name[kPathFieldSize];
    const size_t n = size < kPathFieldSize - 1 ? size : kPathFieldSize - 1;
    memcpy(name, data, n);
    name[n] = '\0';
    char prepared[kPathFieldSize + 8];
    PreparePictureName(name, prepared, sizeof(prepared));

    FreeReferenceBlock(&settings.environmentReference);
    FreeReferenceBlock(&settings.textureReference);
    DeleteCanvas(canvas);
    free(g);
    return 0;
}
