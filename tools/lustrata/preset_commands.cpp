// Showing and writing settings files through the module's own reader and
// writer; a written file appears whole or not at all.
#include "preset_commands.h"

#include <stdio.h>

#include "cli_errors.h"
#include "look_options.h"
#include "preset_file.h"
#include "preset_pictures.h"
#include "settings_options.h"

int RunPresetShowCommand(const std::string& path) {
    std::string error;
    FilterSettings settings;
    if (!ReadPresetOverDefaults(path, &settings, &error)) {
        ReportError(error);
        return kExitFailure;
    }
    PresetPictureNames names;
    if (!ReadPresetPictureNames(path, &names, &error)) {
        ReportError(error);
        return kExitFailure;
    }
    // The record's fields, then the pictures the file names (as the module
    // looks for them in its "environments and textures" folder).
    std::string json = SettingsAsJson(settings);
    json.resize(json.rfind('}'));
    while (!json.empty() && (json.back() == '\n' || json.back() == ' ')) json.pop_back();
    json += ",\n  \"pictures\": {\"environment\": " + JsonString(names.environment) +
            ", \"texture\": " + JsonString(names.texture) + "}\n}\n";
    fputs(json.c_str(), stdout);
    return kExitOk;
}

int RunPresetWriteCommand(const std::string& path, const LookOptions& look, const std::string& from) {
    return WritePresetFile(path, look, from);
}
