// Settings files as the filter and the dialog read them: the record from the
// file, then what the file asks for (its pictures, found in the pictures
// folder or through the user, and the texture regenerated); and the dialog's
// "Save" and "Load" buttons.
#include "settings_loading.h"

#include <string.h>

#include "../core/settings.h"
#include "../persistence/remembered_paths.h"
#include "../pictures/picture_canvases.h"
#include "../pictures/texture_generator.h"
#include "../platform/file_choosers.h"
#include "message_dialogs.h"

namespace {

// Finds one requested picture in the picture folder and loads it; on failure
// asks the user, who may point at another folder and try again. True when
// loaded.
bool ResolvePicture(FilterGlobals* g, const PictureRequest* request, bool texture) {
    if (!request->wanted) return false;
    FilterSettings* s = Settings(g);
    const char* prepared = request->fileName;
    for (;;) {
        char path[kPathFieldSize];
        const size_t folderLength = strnlen(s->pictureFolder, kPathFieldSize - 1);
        const size_t nameLength = strlen(prepared);
        int32 result = 99;
        // A path longer than a path field holds cannot be stored: not found.
        if (folderLength + nameLength < kPathFieldSize) {
            memcpy(path, s->pictureFolder, folderLength);
            memcpy(path + folderLength, prepared, nameLength + 1);
            result = texture ? LoadTexturePicture(g, path) : LoadEnvironmentPicture(g, path);
        }
        if (result == 0) {
            memcpy(texture ? s->texturePath : s->environmentPath, path, strlen(path) + 1);
            return true;
        }
        SetMessageParameters(request->kind, prepared, "", "");
        if (ShowMessageDialog(request->notFoundMessage) != 2) return false;
        ChoosePictureFolder(g);
    }
}

}  // namespace

void ActOnSettingsFileRequests(FilterGlobals* g, const SettingsFileRequests* requests, bool loadPictures) {
    bool environmentLoaded = false;
    if (loadPictures) {
        environmentLoaded = ResolvePicture(g, &requests->environment, false);
        ResolvePicture(g, &requests->texture, true);
    }
    if (environmentLoaded) ApplyEnvironmentTurns(g);
    if (requests->regenerateTexture) RegenerateTexture(g);
}

void ReadSettingsFile(FilterGlobals* g, const char* path, bool loadPictures) {
    SettingsFileRequests requests;
    ReadSettingsRecord(g, path, &requests);
    ActOnSettingsFileRequests(g, &requests, loadPictures);
}

void ReadSettingsMemory(FilterGlobals* g, const uint8* data, size_t size, bool loadPictures) {
    SettingsFileRequests requests;
    ReadSettingsRecordMemory(g, data, size, &requests);
    ActOnSettingsFileRequests(g, &requests, loadPictures);
}

void ChoosePictureFolder(FilterGlobals* g) {
    if (Settings(g) == nullptr) return;
    char chosen[kPathFieldSize] = {0};
    if (!ChooseFileToOpen(0, "Choose any file in the 'environments and textures' directory", chosen)) return;
    SetPictureFolderFromFile(g, chosen);
}

void SavePreset(FilterGlobals* g) {
    char path[kPathFieldSize] = "";
    if (ChooseFileToSave(1, "Save a settings file", path)) WriteSettingsFile(g, path);
}

void LoadPreset(FilterGlobals* g) {
    char path[kPathFieldSize] = "";
    if (!ChooseFileToOpen(1, "Open a settings file", path)) return;
    LearnPictureFolder(g, path);
    ReadSettingsFile(g, path, true);
}
