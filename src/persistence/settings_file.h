// Settings files: presets (.q9q) and the cached settings, one format.
#pragma once
#include <stddef.h>

#include "../core/globals.h"

// A picture a settings file names. It is looked for in the pictures folder
// under fileName; when it is not there, the message notFoundMessage tells the
// user, with kind ("environment" or "texture") and fileName as its first two
// parameters.
struct PictureRequest {
    bool wanted;
    char fileName[kPathFieldSize + 8];
    const char* kind;
    const char* notFoundMessage;
};

// What a settings file asks of its reader's caller once the record is read,
// to be done in this order: load the environment picture (and turn it by the
// record's turns when it loads), load the texture picture, regenerate the
// texture. A file that cannot be read, or whose record is cut short by a
// lack of memory, asks for nothing.
struct SettingsFileRequests {
    PictureRequest environment;
    PictureRequest texture;  // wanted only when the record's texture is a picture
    bool regenerateTexture;
};

// The fixed location of the cached settings file on this platform.
const char* CachedSettingsPath();
void WriteSettingsFile(FilterGlobals* g, const char* path);
// Reads a settings file into the record and the remembered pictures folder;
// loads no picture and shows nothing: requests says what the file asks for.
void ReadSettingsRecord(FilterGlobals* g, const char* path, SettingsFileRequests* requests);
// The same from bytes in memory.
void ReadSettingsRecordMemory(FilterGlobals* g, const uint8* data, size_t size,
                              SettingsFileRequests* requests);
void ClearSettingsFileRequests(SettingsFileRequests* requests);

// The picture reference blocks held in environmentReference and
// textureReference: malloc'd, a native int32 length followed by the bytes.
int32 ReferenceBlockLength(intptr_t block);
const uint8* ReferenceBlockBytes(intptr_t block);
// Frees a held block and sets the field to 0.
void FreeReferenceBlock(intptr_t* block);
