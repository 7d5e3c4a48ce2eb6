// Showing and writing settings files through the module's own reader and
// writer; a written file appears whole or not at all.
#include "preset_commands.h"

#include <stdio.h>
#include <sys/stat.h>

#include "module_workspace.h"
#include "output_file.h"
#include "persistence/settings_file.h"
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
    fputs(SettingsAsJson(settings).c_str(), stdout);
    return kExitOk;
}

int RunPresetWriteCommand(const std::string& path, const LookOptions& look) {
    std::string error;
    FilterSettings settings;
    if (!BuildLook(look, &settings, &error)) {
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
