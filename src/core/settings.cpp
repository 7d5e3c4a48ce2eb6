// The settings record's defaults and its place in the host's `parameters` handle.
#include "settings.h"

#include "globals.h"

float DefaultLightComponent() {
    // The float 1/sqrt(2) times 0.6, computed in double, stored as float.
    const float invSqrt2 = 0.70710677f;
    return (float)((double)invSqrt2 * 0.6);
}

// Fields not assigned here, among them showDialog, textureBias, the preview position, the light
// azimuths and lifts, and the texture and environment paths, keep whatever the memory held.
void SetDefaultSettings(FilterSettings* s) {
    const float c = DefaultLightComponent();
    s->scriptAmount = 50;
    s->environmentChanged = 1;
    s->textureChanged = 1;
    s->scriptEntire = 0;
    s->previewAvailable = 0;
    s->texturePassOn = 0;
    s->surfacePassesOn = 0;
    s->shadePassOn = 0;
    // With c about 0.424, each light vector has length 1: 0.18 + 0.18 + 0.64 = 1. The second light
    // mirrors the first in x and y.
    s->light1Direction[0] = -c;
    s->light1Direction[1] = -c;
    s->light1Direction[2] = 0.8f;
    s->light2Direction[0] = c;
    s->light2Direction[1] = c;
    s->light2Direction[2] = 0.8f;
    s->texturePattern = 1;
    s->textureRoughness = 5;
    s->textureCoarseness = 1;
    s->textureAmount = 50;
    s->textureWave = 1;
    s->iriColors = 0;
    s->iridescence = 100;
    s->tarnish = 0;
    s->caustic = 50;
    s->textureScale = 55;
    s->reflection = 0;
    s->height = 60;
    s->radius = 10;
    s->texturePreset = 6;
    s->blendMode = 1;
    s->shape = 4;
    s->spareChoice = 1;
    s->environmentTurns = 0;
    s->gloss = 50;
    s->glare = 50;
    s->glassiness = 0;
    s->confirmFlag = 1;
    s->previewScale = 1;
    s->previewMode = 0;
    s->autoPreview = 1;
    s->environmentCanvas = 0;
    s->textureCanvas = 0;
    s->environmentReference = 0;
    s->textureReference = 0;
    s->textureOffsetX = 0;
    s->textureOffsetY = 0;
    s->causticGrey = 0;
    s->textureWidth = 256;
    s->textureHeight = 256;
    for (int k = 0; k < 3; ++k) {
        s->light1Color[k] = 65535;
        s->light2Color[k] = 0;
    }
    // Channels are 16 bits wide with the 8-bit value in the high byte: 74, 164 and 137 times 256.
    s->tarnishColor[0] = 18944;
    s->tarnishColor[1] = 41984;
    s->tarnishColor[2] = 35072;
    s->pictureFolder[0] = '\0';
}

FilterSettings* Settings(FilterGlobals* g) {
    if (g == nullptr || g->filterRecord == nullptr || g->filterRecord->parameters == nullptr) return nullptr;
    // The handle is dereferenced anew on each call, so the result follows the block if the host
    // moves it. A null block comes back as null.
    return (FilterSettings*)*g->filterRecord->parameters;
}
