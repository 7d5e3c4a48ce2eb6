// Showing and writing settings files through the module's own reader and
// writer; a written file appears whole or not at all.
#include "preset_commands.h"

#include <stdio.h>

#include "cli_errors.h"
#include "code_page.h"
#include "look_options.h"
#include "preset_file.h"
#include "preset_pictures.h"
#include "settings_options.h"
#include "user_settings.h"

int RunPresetShowCommand(const std::string& path, bool all) {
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
    // The settings a user sets (with --all the record's every field), then
    // the pictures the file names, as the module looks for them in its
    // "environments and textures" folder, in UTF-8.
    std::string json = all ? SettingsAsJson(settings) : UserSettingsAsJson(settings);
    json.resize(json.rfind('}'));
    while (!json.empty() && (json.back() == '\n' || json.back() == ' ')) json.pop_back();
    json += ",\n  \"pictures\": {\"environment\": " + JsonString(WindowsNameToUtf8(names.environment)) +
            ", \"texture\": " + JsonString(WindowsNameToUtf8(names.texture)) + "}\n}\n";
    fputs(json.c_str(), stdout);
    return kExitOk;
}

int RunPresetWriteCommand(const std::string& path, const LookOptions& look, const std::string& from) {
    return WritePresetFile(path, look, from);
}
