// The settings file: the cached settings location, the writer, and the file
// and memory entry points of the reader. The format is a sequence of 32-bit
// big-endian numbers with two reference blocks and two picture names; the
// writer always writes version 31.
#include "settings_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef _WIN32
#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "../core/settings.h"
#include "remembered_paths.h"
#include "settings_internal.h"

namespace {

#ifdef _WIN32
const char kCachedSettingsPath[] = "c:\\Windows\\Temp\\Lustrata cached settings";
#else
const char kCacheFileName[] = "Lustrata cached settings";

// Creates the folders above the file at path (each one when absent).
void CreateParentFolders(const char* path) {
    char folder[1024];
    const size_t length = strlen(path);
    if (length >= sizeof(folder)) return;
    memcpy(folder, path, length + 1);
    char* last = strrchr(folder, '/');
    if (last == nullptr || last == folder) return;
    *last = '\0';
    for (char* p = folder + 1; *p != '\0'; ++p) {
        if (*p != '/') continue;
        *p = '\0';
        if (mkdir(folder, 0700) != 0 && errno != EEXIST) return;
        *p = '/';
    }
    mkdir(folder, 0700);
}
#endif

void WriteNumber(FILE* file, int32 value) {
    const uint32 u = (uint32)value;
    const uint8 b[4] = {(uint8)(u >> 24), (uint8)(u >> 16), (uint8)(u >> 8), (uint8)u};
    fwrite(b, 1, 4, file);
}

// trunc(v x 100) with the product in double, except that a value which is
// exactly what the reader makes of the next number away from zero, k/100 in
// single precision, writes as that k: the double product of the float -0.42
// and 100 is -41.99999..., which truncates to -41, so every confirmed dialog
// would move the lights by 0.01. Values beyond 32 bits (never produced for a
// unit direction) saturate instead of being undefined.
void WriteScaled(FILE* file, float v) {
    const double product = (double)v * 100.0;
    int32 n = 0;
    if (product >= 2147483647.0) {
        n = INT32_MAX;
    } else if (product <= -2147483648.0) {
        n = INT32_MIN;
    } else if (product == product) {
        n = (int32)product;
        const int32 away = product < 0 ? n - 1 : n + 1;
        if (n != INT32_MIN && n != INT32_MAX && (float)((double)away / 100.0) == v) n = away;
    }
    WriteNumber(file, n);
}

void WriteName(FILE* file, const char* path) {
    char name[kPathFieldSize];
    PictureNameFromPath(path, name);
    const size_t length = strlen(name);
    WriteNumber(file, (int32)length);
    fwrite(name, 1, length + 1, file);
}

}  // namespace

const char* CachedSettingsPath() {
#ifdef _WIN32
    return kCachedSettingsPath;
#else
    // One fixed place per user: the XDG cache folder, or ~/.cache.
    static char path[1024];
    const char* cache = getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') {
        snprintf(path, sizeof(path), "%s/lustrata/%s", cache, kCacheFileName);
        return path;
    }
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const struct passwd* user = getpwuid(getuid());
        home = user != nullptr && user->pw_dir != nullptr ? user->pw_dir : nullptr;
    }
    // Without a home folder there is no private place for the cache (a fixed
    // name in a shared folder could be planted by another user): no cache.
    if (home == nullptr || home[0] != '/') return "";
    snprintf(path, sizeof(path), "%s/.cache/lustrata/%s", home, kCacheFileName);
    return path;
#endif
}

void PictureNameFromPath(const char* path, char* name) {
    name[0] = '\0';
    if (path == nullptr) return;
    const size_t length = strnlen(path, kPathFieldSize - 1);
    size_t start = length + 1;  // no separator: no name
    for (size_t i = 0; i < length; ++i) {
#ifdef _WIN32
        const bool separator = path[i] == '\\';
#else
        // The portable build's own paths use '/'; Windows paths '\'.
        const bool separator = path[i] == '\\' || path[i] == '/';
#endif
        if (separator) start = i + 1;
    }
    if (start > length) return;
    memcpy(name, path + start, length - start);
    name[length - start] = '\0';
}

void WriteSettingsFile(FilterGlobals* g, const char* path) {
    const FilterSettings* s = Settings(g);
    if (s == nullptr || path == nullptr || path[0] == '\0') return;
#ifndef _WIN32
    if (strcmp(path, CachedSettingsPath()) == 0) CreateParentFolders(path);
#endif
    // Written over from the first byte without truncation: an old longer file
    // keeps its tail, which the reader never reaches.
    FILE* file = fopen(path, "r+b");
    if (file == nullptr) file = fopen(path, "wb");
    if (file == nullptr) return;

    WriteNumber(file, kSettingsVersion);
    WriteNumber(file, s->texturePattern);
    WriteNumber(file, s->textureCoarseness);
    WriteNumber(file, s->textureRoughness);
    WriteNumber(file, s->textureAmount);
    WriteNumber(file, s->shape);
    WriteNumber(file, s->reflection);
    WriteNumber(file, s->height);
    WriteNumber(file, s->confirmFlag);
    WriteNumber(file, s->gloss);
    WriteNumber(file, s->glare);
    WriteNumber(file, s->texturePreset);
    WriteNumber(file, s->radius);
    WriteNumber(file, s->autoPreview);
    for (int k = 0; k < 3; ++k) WriteScaled(file, s->light1Direction[k]);
    WriteNumber(file, s->iriColors);
    for (int k = 0; k < 3; ++k) WriteScaled(file, s->light2Direction[k]);
    for (int k = 0; k < 3; ++k) WriteNumber(file, s->light1Color[k]);
    for (int k = 0; k < 3; ++k) WriteNumber(file, s->light2Color[k]);
    WriteNumber(file, s->glassiness);
    WriteNumber(file, s->caustic);
    WriteNumber(file, s->textureWidth);
    WriteNumber(file, s->textureHeight);
    WriteNumber(file, s->iridescence);
    for (int k = 0; k < 3; ++k) WriteNumber(file, s->tarnishColor[k]);
    WriteNumber(file, s->tarnish);
    WriteNumber(file, s->textureWidth);
    WriteNumber(file, s->textureHeight);
    WriteNumber(file, 0);  // environment reference block: empty
    WriteNumber(file, 0);  // texture reference block: empty
    WriteNumber(file, s->spareChoice);
    WriteNumber(file, s->environmentTurns);
    WriteNumber(file, s->blendMode);
    WriteNumber(file, s->causticGrey);
    WriteNumber(file, s->textureScale);
    WriteNumber(file, s->textureOffsetX);
    WriteNumber(file, s->textureOffsetY);
    WriteNumber(file, kWindowsCharacterSet);
    WriteName(file, s->environmentPath);
    WriteName(file, s->texturePath);
    fclose(file);
}

void ClearSettingsFileRequests(SettingsFileRequests* requests) {
    memset(requests, 0, sizeof(*requests));
}

void ReadSettingsRecord(FilterGlobals* g, const char* path, SettingsFileRequests* requests) {
    ClearSettingsFileRequests(requests);
    if (Settings(g) == nullptr) return;
    ReadPictureFolder(g);
    if (path == nullptr || path[0] == '\0') return;
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return;
    SettingsSource src = FileSource(file);
    ReadSettingsFrom(g, &src, requests);
    fclose(file);
}

void ReadSettingsRecordMemory(FilterGlobals* g, const uint8* data, size_t size,
                              SettingsFileRequests* requests) {
    ClearSettingsFileRequests(requests);
    if (Settings(g) == nullptr) return;
    ReadPictureFolder(g);
    SettingsSource src = MemorySource(data, size);
    ReadSettingsFrom(g, &src, requests);
}

int32 ReferenceBlockLength(intptr_t block) {
    if (block == 0) return 0;
    int32 length;
    memcpy(&length, (const void*)block, sizeof(length));
    return length;
}

const uint8* ReferenceBlockBytes(intptr_t block) {
    return block == 0 ? nullptr : (const uint8*)block + sizeof(int32);
}

void FreeReferenceBlock(intptr_t* block) {
    free((void*)*block);
    *block = 0;
}
