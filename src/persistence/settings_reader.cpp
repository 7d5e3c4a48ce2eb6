// Reading a settings file of any version. Items stand in a fixed order; an
// item is present when the file's version reaches the version that added it.
// Absent items give fixed values. A file that ends early is read up to its
// last complete item: the items after it keep the record's values.
#include <stdlib.h>
#include <string.h>

#include "../core/settings.h"
#include "mac_roman.h"
#include "remembered_paths.h"
#include "settings_file.h"
#include "settings_internal.h"

namespace {

enum BlockResult { kBlockRead, kBlockMissing, kBlockNoMemory };

void ReadInto(SettingsSource* src, int32* field) {
    int32 n;
    if (ReadSourceNumber(src, &n)) *field = n;
}

void ReadScaledInto(SettingsSource* src, float* field) {
    int32 n;
    if (ReadSourceNumber(src, &n)) *field = (float)((double)n / 100.0);
}

void ReadChannelsInto(SettingsSource* src, uint16* channels) {
    for (int k = 0; k < 3; ++k) {
        int32 n;
        if (ReadSourceNumber(src, &n)) channels[k] = (uint16)((uint32)n & 0xFFFF);
    }
}

// A block of length m > 0 replaces the held one; m <= 0 leaves it. A block
// longer than what is left of the file counts as the file ending early.
BlockResult ReadReferenceBlock(SettingsSource* src, intptr_t* field) {
    int32 m;
    if (!ReadSourceNumber(src, &m)) return kBlockMissing;
    if (m <= 0) return kBlockRead;
    if ((size_t)m > SourceRemaining(src)) {
        src->ended = true;
        return kBlockMissing;
    }
    uint8* block = (uint8*)malloc(sizeof(int32) + (size_t)m);
    if (block == nullptr) return kBlockNoMemory;
    memcpy(block, &m, sizeof(int32));
    if (!ReadSourceBytes(src, block + sizeof(int32), (size_t)m)) {
        free(block);
        return kBlockMissing;
    }
    FreeReferenceBlock(field);
    *field = (intptr_t)block;
    return kBlockRead;
}

// The name inside a reference block: bytes 51.. up to a zero, at most 33.
void NameFromBlock(intptr_t block, char* name) {
    name[0] = '\0';
    if (ReferenceBlockLength(block) < 84) return;
    const uint8* bytes = ReferenceBlockBytes(block) + 51;
    size_t n = 0;
    while (n < 33 && bytes[n] != 0) {
        name[n] = (char)bytes[n];
        ++n;
    }
    name[n] = '\0';
}

}  // namespace

void ReadNameItem(SettingsSource* src, char* name) {
    int32 n;
    if (!ReadSourceNumber(src, &n)) return;
    if (n < 0 || (size_t)n + 1 > SourceRemaining(src)) {
        src->ended = true;
        return;
    }
    const size_t keep = n < kPathFieldSize - 1 ? (size_t)n : (size_t)(kPathFieldSize - 1);
    ReadSourceBytes(src, name, keep);
    name[keep] = '\0';
    SkipSourceBytes(src, (size_t)n - keep + 1);
}

const char* LastNameComponent(const char* name) {
    const char* last = name;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\' || *c == ':') last = c + 1;
    }
    return last;
}

namespace {

// A picture the file names, when it has a name that can be looked for.
void RequestPicture(const char* name, const char* kind, PictureRequest* request) {
    request->wanted =
        name[0] != '\0' && PreparePictureName(name, request->fileName, sizeof(request->fileName));
    request->kind = kind;
    request->notFoundMessage = "FILE_NOT_FOUND";
}

}  // namespace

bool PreparePictureName(const char* name, char* out, size_t capacity) {
    name = LastNameComponent(name);
    size_t length = strlen(name);
    if (capacity == 0) return false;
    out[0] = '\0';
    if (length == 0 || length + 5 > capacity) return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        out[i] = (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
    }
    if (length >= 4 && memcmp(out + length - 4, ".bmp", 4) == 0) length -= 4;
    memcpy(out + length, ".bmp", 5);
    return true;
}

void ReadSettingsFrom(FilterGlobals* g, SettingsSource* src, SettingsFileRequests* requests) {
    FilterSettings* s = Settings(g);
    int32 version;
    if (s == nullptr || !ReadSourceNumber(src, &version)) return;
    if (version > kSettingsVersion) version = kSettingsVersion;

    int32* const first[13] = {&s->texturePattern,
                              &s->textureCoarseness,
                              &s->textureRoughness,
                              &s->textureAmount,
                              &s->shape,
                              &s->reflection,
                              &s->height,
                              &s->confirmFlag,
                              &s->gloss,
                              &s->glare,
                              &s->texturePreset,
                              &s->radius,
                              &s->autoPreview};
    for (int32* field : first) ReadInto(src, field);
    for (int k = 0; k < 3; ++k) ReadScaledInto(src, &s->light1Direction[k]);

    if (version >= 16) ReadInto(src, &s->iriColors);
    if (version >= 18) {
        for (int k = 0; k < 3; ++k) ReadScaledInto(src, &s->light2Direction[k]);
    }
    if (version >= 19) {
        ReadChannelsInto(src, s->light1Color);
        ReadChannelsInto(src, s->light2Color);
        ReadInto(src, &s->glassiness);
    }
    if (version >= 20) ReadInto(src, &s->caustic);
    if (version >= 21) {
        ReadInto(src, &s->textureWidth);
        ReadInto(src, &s->textureHeight);
    }
    if (version >= 22) {
        ReadInto(src, &s->iridescence);
    } else {
        s->iridescence = 0;
    }
    if (version >= 23) {
        ReadChannelsInto(src, s->tarnishColor);
        int32 tarnish;
        if (ReadSourceNumber(src, &tarnish)) {
            // Files before version 29 used a steeper tarnish scale above 50.
            if (version <= 28 && tarnish > 50) tarnish = (tarnish - 50) / 4 + 50;
            s->tarnish = tarnish;
        }
    } else {
        s->tarnish = 0;
    }
    if (version >= 26) {
        ReadInto(src, &s->textureWidth);
        ReadInto(src, &s->textureHeight);
    }
    if (version >= 25) {
        if (ReadReferenceBlock(src, &s->environmentReference) == kBlockNoMemory) return;
        if (ReadReferenceBlock(src, &s->textureReference) == kBlockNoMemory) return;
        ReadInto(src, &s->spareChoice);
        ReadInto(src, &s->environmentTurns);
    } else {
        s->spareChoice = 1;
        s->environmentTurns = 0;
    }
    if (version >= 27) {
        ReadInto(src, &s->blendMode);
    } else {
        s->blendMode = 1;
    }
    if (version >= 28) {
        ReadInto(src, &s->causticGrey);
        ReadInto(src, &s->textureScale);
    } else {
        s->causticGrey = 0;
        s->textureScale = 55;
    }
    if (version >= 29) {
        ReadInto(src, &s->textureOffsetX);
        ReadInto(src, &s->textureOffsetY);
    } else {
        s->textureOffsetX = 0;
        s->textureOffsetY = 0;
    }

    // Picture names: from the reference blocks up to version 30, from the end
    // of the file from version 31. Older files are in Mac OS Roman.
    char environmentName[kPathFieldSize] = "";
    char textureName[kPathFieldSize] = "";
    int32 characterSet = 0;
    if (version >= 25 && version <= 30) {
        NameFromBlock(s->environmentReference, environmentName);
        NameFromBlock(s->textureReference, textureName);
    } else if (version >= 31) {
        ReadInto(src, &characterSet);
        ReadNameItem(src, environmentName);
        ReadNameItem(src, textureName);
    }
    if (characterSet != kWindowsCharacterSet) {
        MacRomanNameToWindows(environmentName);
        MacRomanNameToWindows(textureName);
    }

    ReadPictureFolder(g);
    if (version >= 25) {
        RequestPicture(environmentName, "environment", &requests->environment);
        if (s->texturePreset == 13) RequestPicture(textureName, "texture", &requests->texture);
    }
    requests->regenerateTexture = true;
}
