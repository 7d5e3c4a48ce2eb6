// Writing a settings file through the module's own writer; a written file
// appears whole or not at all, its pictures copied beside it.
#include "preset_file.h"

#include <sys/stat.h>

#include "cli_errors.h"
#include "cli_paths.h"
#include "module_workspace.h"
#include "output_file.h"
#include "persistence/settings_file.h"
#include "preset_pictures.h"

namespace {

// A version-31 file with empty reference blocks and empty names.
enum { kShortestWrittenFile = 202 };

}  // namespace

int WritePresetFile(const std::string& path, const LookOptions& given, const std::string& from) {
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
        ReportNote("'" + path +
                   "' is not inside an \"environments and textures\" folder, so its pictures stay where they "
                   "are; it renders with --pictures naming their folder");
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
