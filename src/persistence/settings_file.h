// Settings files: presets (.q9q) and the cached settings, one format.
#pragma once
#include <stddef.h>

#include "../core/globals.h"

// The fixed location of the cached settings file on this platform.
const char* CachedSettingsPath();
void WriteSettingsFile(FilterGlobals* g, const char* path);
void ReadSettingsFile(FilterGlobals* g, const char* path, bool loadPictures);
void SavePreset(FilterGlobals* g);
void LoadPreset(FilterGlobals* g);

// Reads settings from bytes in memory exactly as ReadSettingsFile reads them
// from a file.
void ReadSettingsMemory(FilterGlobals* g, const uint8* data, size_t size, bool loadPictures);

// The picture reference blocks held in environmentReference and
// textureReference: malloc'd, a native int32 length followed by the bytes.
int32 ReferenceBlockLength(intptr_t block);
const uint8* ReferenceBlockBytes(intptr_t block);
// Frees a held block and sets the field to 0.
void FreeReferenceBlock(intptr_t* block);
