// The three remembered paths, kept in the platform's store as the values
// EnviroPath, ChromeFile and TextureFile, each written as its text and
// terminator (an empty path is one zero byte, not a field of zeros).
#include "remembered_paths.h"

#include <string.h>

#include "../platform/remembered_store.h"

namespace {

const char kFolderName[] = "environments and textures\\";

// Copies the first length bytes of text into a path field, when they fit.
void SetPathField(char* field, const char* text, size_t length) {
    if (length >= kPathFieldSize) return;
    memcpy(field, text, length);
    field[length] = '\0';
}

// Writes a path field's text and its terminator; a field without a
// terminator is not a path and is not written.
void WritePathField(const char* name, const char* field, bool flush) {
    const size_t length = strnlen(field, kPathFieldSize);
    if (length >= kPathFieldSize) return;
    WriteStoredValue(name, field, length + 1, flush);
}

}  // namespace

void ReadPictureFolder(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    s->pictureFolder[0] = '\0';
    char value[kPathFieldSize] = {0};
    if (ReadStoredValue("EnviroPath", value, sizeof(value)))
        SetPathField(s->pictureFolder, value, strlen(value));
}

void WritePictureFolder(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    WritePathField("EnviroPath", s->pictureFolder, true);
}

bool ReadRememberedPicture(FilterGlobals*, const char* valueName, char* target) {
    if (valueName == nullptr || target == nullptr) return false;
    char value[kPathFieldSize] = {0};
    if (!ReadStoredValue(valueName, value, sizeof(value))) return false;
    SetPathField(target, value, strlen(value));
    return true;
}

void WriteRememberedPictures(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    WritePathField("ChromeFile", s->environmentPath, false);
    WritePathField("TextureFile", s->texturePath, false);
}

// Learns the folder from a path that runs through it, only while no folder
// is known. The folder name must match exactly, letter case included.
void LearnPictureFolder(FilterGlobals* g, const char* path) {
    FilterSettings* s = Settings(g);
    if (s == nullptr || s->pictureFolder[0] != '\0' || path == nullptr || path[0] == '\0') return;
    const char* found = strstr(path, kFolderName);
    if (found == nullptr) return;
    const size_t length = (size_t)(found - path) + strlen(kFolderName);
    if (length >= kPathFieldSize) return;
    SetPathField(s->pictureFolder, path, length);
    WritePictureFolder(g);
}

// The folder of a file the user picked, up to its last backslash; this
// replaces a folder already known.
void SetPictureFolderFromFile(FilterGlobals* g, char* chosen) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    chosen[kPathFieldSize - 1] = '\0';
    const char* slash = strrchr(chosen, '\\');
    const size_t length = slash ? (size_t)(slash - chosen) + 1 : strlen(chosen);
    SetPathField(s->pictureFolder, chosen, length);
    WritePictureFolder(g);
}
