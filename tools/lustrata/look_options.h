// Where a command's look comes from: the module's defaults, a preset file
// read as the dialog loads one (pictures included), --set options, and the
// environment and texture pictures named on the command line. The pictures
// reach the module through its private remembered-path store, so a command
// never depends on what an earlier interactive run remembered.
#pragma once
#include <string>
#include <vector>

#include "core/settings.h"

struct LookOptions {
    std::string preset;                 // a settings file, or ""
    std::string pictures;               // the "environments and textures" folder, or ""
    std::string environment;            // an environment picture, or ""
    std::string texture;                // a texture picture (texturePreset 13), or ""
    std::vector<std::string> sets;      // NAME=VALUE, applied after the preset
    std::string look;                   // a shipped look's name (its preset file), or ""
    std::vector<std::string> baseSets;  // raw NAME=VALUE before sets (a file's values, --from)
    std::vector<std::string> rawSets;   // expert NAME=VALUE for any field, after sets
};

// Installs an empty private store in place of the system one.
void UsePrivatePictureStore();

// Defaults, then the preset (read with pictures on over an in-process module
// whose canvases exist), then each --set, then --environment and --texture
// (absolute paths), then the derived light fields. Checks that the pictures
// the record names load. Fails with one line in *error.
bool BuildLook(const LookOptions& options, FilterSettings* s, std::string* error);

// Checks what the command line gives of a look before anything is read:
// the look's name and every --set and --set-raw. A fault here is a usage
// error (exit 2); files are checked later, by BuildLook.
bool CheckLookOptions(const LookOptions& options, std::string* error);

// Puts the record's environmentPath and texturePath into the private store
// as ChromeFile and TextureFile (an empty path removes the value), so that
// the module makes its canvases from them.
void StoreLookPictures(const FilterSettings& s);

// The settings that reading the file over the defaults gives, without
// pictures (the cached-settings way), with the derived light fields.
bool ReadPresetOverDefaults(const std::string& path, FilterSettings* s, std::string* error);
