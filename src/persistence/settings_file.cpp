// STUB: replaced by the settings file reader and writer.
#include "settings_file.h"
const char* CachedSettingsPath() { return ""; }
void WriteSettingsFile(FilterGlobals*, const char*) {}
void ReadSettingsFile(FilterGlobals*, const char*, bool) {}
void SavePreset(FilterGlobals*) {}
void LoadPreset(FilterGlobals*) {}
