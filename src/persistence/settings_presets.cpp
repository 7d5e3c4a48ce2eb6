// The dialog's "Save" and "Load" buttons: settings files chosen by the user.
#include "../platform/file_choosers.h"
#include "../core/settings.h"
#include "remembered_paths.h"
#include "settings_file.h"

void SavePreset(FilterGlobals* g) {
    char path[kPathFieldSize] = "";
    if (ChooseFileToSave(1, "Save a settings file", path)) WriteSettingsFile(g, path);
}

void LoadPreset(FilterGlobals* g) {
    char path[kPathFieldSize] = "";
    if (!ChooseFileToOpen(1, "Open a settings file", path)) return;
    LearnPictureFolder(g, path);
    ReadSettingsFile(g, path, true);
}
