// Pieces shared by the settings file's reader and writer.
#pragma once
#include "../core/globals.h"
#include "settings_file.h"
#include "settings_source.h"

enum {
    kSettingsVersion = 31,
    kWindowsCharacterSet = 1,
};

// Steps 2 to 11 of reading: the items and names from src, and what the file
// asks for into requests.
void ReadSettingsFrom(FilterGlobals* g, SettingsSource* src, SettingsFileRequests* requests);

// A name item: length n, n bytes, a zero. Taken into name (260 bytes) only
// when complete; a name of 260 bytes or more is cut to the 259 that a path
// field holds. A negative length counts as the file ending there.
void ReadNameItem(SettingsSource* src, char* name);

// A stored picture name is a file name in the pictures folder: whatever
// stands before its last '/', '\\' or ':' (folders, "..", a drive letter) is
// dropped, in every build, so that a preset cannot point outside the folder.
const char* LastNameComponent(const char* name);

// The name under which a picture is looked for: its last component (above),
// A..Z in lower case, a final ".bmp" removed, ".bmp" appended. out holds
// capacity bytes; false (and out empty) when the name is empty or does not
// fit.
bool PreparePictureName(const char* name, char* out, size_t capacity);

// The file name part of a picture path: after its last folder separator; a
// path without one (or empty) gives an empty name. At most 259 characters.
void PictureNameFromPath(const char* path, char* name);
