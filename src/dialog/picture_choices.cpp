/*
 * Each chooser needs settings and an existing canvas before it asks for a file, then stores the
 * path, learns the folder from it and loads the picture. True means that a file was chosen, even
 * if loading it failed.
 */
#include "picture_choices.h"

#include <string.h>

#include "../core/settings.h"
#include "../persistence/remembered_paths.h"
#include "../pictures/picture_canvases.h"
#include "../platform/file_choosers.h"

namespace {

// The field must hold kPathFieldSize bytes; a longer path is cut to leave room for the terminator.
void CopyPath(char* field, const char* path) {
    const size_t length = strnlen(path, kPathFieldSize - 1);
    memcpy(field, path, length);
    field[length] = '\0';
}

}  // namespace

bool ChooseEnvironmentPicture(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr || s->environmentCanvas == 0) return false;
    char chosen[kPathFieldSize] = {0};
    if (!ChooseFileToOpen(0, "Open an environment picture", chosen)) return false;
    CopyPath(s->environmentPath, chosen);
    LearnPictureFolder(g, s->environmentPath);
    LoadEnvironmentPicture(g, s->environmentPath);
    s->environmentTurns = 0;
    return true;
}

bool ChooseTexturePicture(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr || s->textureCanvas == 0) return false;
    char chosen[kPathFieldSize] = {0};
    if (!ChooseFileToOpen(0, "Open a texture picture", chosen)) return false;
    CopyPath(s->texturePath, chosen);
    LearnPictureFolder(g, s->texturePath);
    // Zero means loaded; otherwise the pan offsets stay as they were.
    if (LoadTexturePicture(g, s->texturePath) == 0) {
        s->textureOffsetX = 0;
        s->textureOffsetY = 0;
    }
    return true;
}
