/*
 * Creates the run's two canvases and fills them from remembered pictures or the texture generator.
 */
#include "run_pictures.h"

#include "../core/settings.h"
#include "../persistence/remembered_paths.h"
#include "../pictures/picture_canvases.h"
#include "../pictures/texture_generator.h"

void MakeTextureCanvas(FilterGlobals* g) {
    if (!NewTextureCanvas(g)) return;
    FilterSettings* s = Settings(g);
    if (s->texturePreset == kTexturePresetPicture) {
        // Without a remembered path nothing is loaded, and the canvas stays as NewTextureCanvas
        // left it.
        if (ReadRememberedPicture(g, "TextureFile", s->texturePath)) LoadTexturePicture(g, s->texturePath);
    } else {
        RegenerateTexture(g);
    }
}

void MakeEnvironmentCanvas(FilterGlobals* g) {
    if (!NewEnvironmentCanvas(g)) return;
    FilterSettings* s = Settings(g);
    if (ReadRememberedPicture(g, "ChromeFile", s->environmentPath))
        LoadEnvironmentPicture(g, s->environmentPath);
    // Runs after loading, and also when no picture is remembered.
    ApplyEnvironmentTurns(g);
}
