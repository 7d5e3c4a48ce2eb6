// Settings files as the filter and the dialog read them: the record, then
// what the file asks for, acted on in order (see SettingsFileRequests).
#pragma once
#include <stddef.h>

#include "../core/globals.h"
#include "../persistence/settings_file.h"

// Loads the requested pictures (when loadPictures), turns a loaded
// environment and regenerates the texture, as the requests ask. A picture not
// found in the pictures folder shows the request's message; its "Find
// folder..." button lets the user point at another folder and try again.
void ActOnSettingsFileRequests(FilterGlobals* g, const SettingsFileRequests* requests, bool loadPictures);
// Reads a settings file (or bytes in memory, alike) and acts on its requests.
void ReadSettingsFile(FilterGlobals* g, const char* path, bool loadPictures);
void ReadSettingsMemory(FilterGlobals* g, const uint8* data, size_t size, bool loadPictures);

// The folder of any file the user picks becomes the pictures folder.
void ChoosePictureFolder(FilterGlobals* g);

// The dialog's "Save" and "Load" buttons: settings files chosen by the user.
void SavePreset(FilterGlobals* g);
void LoadPreset(FilterGlobals* g);
