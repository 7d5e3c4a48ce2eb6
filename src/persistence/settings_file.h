// Settings files: presets (.q9q) and the cached settings, one format.
#pragma once
#include "../host/globals.h"

// The fixed location of the cached settings file on this platform.
const char* CachedSettingsPath();
void WriteSettingsFile(FilterGlobals* g, const char* path);
void ReadSettingsFile(FilterGlobals* g, const char* path, bool loadPictures);
void SavePreset(FilterGlobals* g);
void LoadPreset(FilterGlobals* g);
