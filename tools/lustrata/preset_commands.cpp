// Showing and writing settings files through the module's own reader and
// writer; a written file appears whole or not at all.
#include "preset_commands.h"

#include <stdio.h>
#include <sys/stat.h>

#include "module_workspace.h"
#include "output_file.h"
#include "persistence/settings_file.h"
#include "preset_pictures.h"
#include "render_command.h"
#include "settings_options.h"

namespace {

// A version-31 file with empty reference blocks and empty names.
enum { kShortestWrittenFile = 202 };

}  // namespace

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

int RunPresetWriteCommand(const std::string& path, const LookOptions& given, const std::string& from) {
    std::string error;
    FilterSettings settings;
    LookOptions look = given;
    const std::string folder = PictureFolderHolding(path);
    if (!from.empty()) {
        std::string jsonFolder = AbsolutePath(from);
        jsonFolder = jsonFolder.substr(0, jsonFolder.find_last_of('/') + 1);
        std::string picturesFolder = look.pictures.empty() ? "" : AbsolutePath(look.pictures);
        if (!picturesFolder.empty() && picturesFolder.back() != '/') picturesFolder += '/';
        if (!ReadPresetJson(from, {picturesFolder, folder, jsonFolder}, &look, &error)) {
            ReportError(error);
            return kExitFailure;
        }
    }
    if (!BuildLook(look, &settings, &error)) {
        ReportError(error);
        return kExitFailure;
    }
    // The file holds only the pictures' names: the pictures go where the
    // module looks for them, the "environments and textures" folder that
    // holds the preset.
    const bool hasPictures = settings.environmentPath[0] != '\0' ||
                             (settings.texturePreset == 13 && settings.texturePath[0] != '\0');
    if (hasPictures && folder.empty()) {
        fprintf(stderr,
                "lustrata: note: '%s' is not inside an \"environments and textures\" folder, so its pictures "
                "stay where they are; it renders with --pictures naming their folder\n",
                EscapeControlCharacters(path).c_str());
    } else if (hasPictures && !CopyPicturesInto(folder, &settings, &error)) {
        ReportError(error);
        return kExitFailure;
    }
    OutputFile file;
    std::unique_ptr<ModuleWorkspace> w;
    if (!file.Open(path, &error) || !(w = OpenWorkspace(settings, false, &error))) {
        ReportError(error);
        return kExitFailure;
    }
    // The module's writer fills the temporary file by its path; it reports
    // nothing, so the file's length is checked before it replaces the target.
    WriteSettingsFile(w->g(), file.TempPath().c_str());
    struct stat st;
    if (stat(file.TempPath().c_str(), &st) != 0 || st.st_size < kShortestWrittenFile) {
        file.Discard();
        ReportError("cannot write '" + path + "': the settings file came out incomplete");
        return kExitFailure;
    }
    if (!file.CommitWritten(&error)) {
        ReportError(error);
        return gInterrupted ? kExitInterrupted : kExitFailure;
    }
    return kExitOk;
}
