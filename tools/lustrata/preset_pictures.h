// The pictures of a preset: the names a settings file gives them (as the
// module looks for them: lower case, ending .bmp), copying a look's
// pictures into the "environments and textures" folder that holds a written
// preset, and reading back the JSON that `preset show` prints.
#pragma once
#include <string>
#include <vector>

#include "core/settings.h"
#include "look_options.h"

struct PresetPictureNames {
    std::string environment;  // "" when the file names none
    std::string texture;      // "" when none, or when the texture is not a picture
};

// Reads the file with the module's reader and collects the names it asks
// for. Fails with one line when the file is no settings file.
bool ReadPresetPictureNames(const std::string& path, PresetPictureNames* names, std::string* error);

// Copies the record's environment picture (and texture picture, for
// texturePreset 13) into folder under the name the module looks for,
// converting other formats to Windows bitmaps, and points the record's
// paths at the copies. A different picture of the same name already there
// is an error.
bool CopyPicturesInto(const std::string& folder, FilterSettings* s, std::string* error);

// The settings and pictures of `preset show` JSON as look options: the
// settings as raw NAME=VALUE (a file's values as they were read), the
// pictures found in the first of the folders that holds them.
bool ReadPresetJson(const std::string& jsonPath, const std::vector<std::string>& pictureFolders,
                    LookOptions* look, std::string* error);
