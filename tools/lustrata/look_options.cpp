// Building a command's look: defaults, preset, --set options and pictures,
// and the private store through which the pictures reach the module.
#include "look_options.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "cli_paths.h"
#include "converted_pictures.h"
#include "look_table.h"
#include "module_workspace.h"
#include "dialog/settings_loading.h"
#include "persistence/settings_file.h"
#include "platform/message_box.h"
#include "platform/remembered_store.h"
#include "settings_options.h"
#include "user_settings.h"

namespace {

// Every version holds at least the version, thirteen numbers and the first
// light direction.
enum { kShortestSettingsFile = 4 + 13 * 4 + 3 * 4 };

// A settings file has no signature; the least it must be is long enough for
// the items of every version, with a positive version number first.
bool CheckSettingsFile(const std::string& path, std::string* error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *error = "cannot open the preset '" + path + "': " + strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = "the preset '" + path + "' is a folder";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {  // a FIFO or device would block the read
        *error = "the preset '" + path + "' is not a regular file";
        return false;
    }
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *error = "cannot open the preset '" + path + "': " + strerror(errno);
        return false;
    }
    unsigned char version[4] = {0, 0, 0, 0};
    const size_t got = fread(version, 1, 4, file);
    fclose(file);
    const bool positive =
        got == 4 && version[0] < 0x80 && (version[0] | version[1] | version[2] | version[3]) != 0;
    if (st.st_size < kShortestSettingsFile || !positive) {
        *error = "'" + path + "' is not a settings file (too short, or no version number at its start)";
        return false;
    }
    return true;
}

bool FitsPathField(const std::string& path, const char* what, std::string* error) {
    if (path.size() < (size_t)kPathFieldSize) return true;
    *error = std::string("the ") + what + " path '" + path + "' is longer than the module's " +
             std::to_string(kPathFieldSize - 1) + " bytes";
    return false;
}

void SetPath(char* field, const std::string& path) {
    memset(field, 0, kPathFieldSize);
    memcpy(field, path.data(), path.size());
}

// The "environments and textures" folder for a preset: the one given with
// --pictures, or else the one its own path runs through (exact letters), as
// the dialog learns it from a loaded preset. "" when none is known.
bool PictureFolderFor(const LookOptions& options, const std::string& preset, std::string* folder,
                      std::string* error) {
    folder->clear();
    if (!options.pictures.empty()) {
        struct stat st;
        if (stat(options.pictures.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            *error = "--pictures '" + options.pictures + "' is not a folder";
            return false;
        }
        *folder = AbsolutePath(options.pictures);
        if (folder->back() != '/') *folder += '/';
    } else {
        const size_t found = preset.find(kPictureFolderName);
        if (found != std::string::npos) *folder = preset.substr(0, found + strlen(kPictureFolderName));
    }
    return FitsPathField(*folder, "pictures folder", error);
}

// Collects the texts of the module's message dialogs while a preset is
// read, answering Cancel as the portable dialogs do.
int CollectMessage(void* context, const char* resourceName, const char* const texts[3]) {
    std::string* messages = (std::string*)context;
    *messages += std::string(resourceName != nullptr ? resourceName : "message") + ":\n";
    for (int k = 0; k < 3; ++k) {
        if (texts != nullptr && texts[k] != nullptr && texts[k][0] != '\0')
            *messages += std::string(texts[k]) + "\n";
    }
    return 1;
}

// Runs the preset reader and returns what its message dialogs said.
std::string ReadCollectingMessages(FilterGlobals* g, const std::string& path) {
    std::string messages;
    ObservePlatformMessages(CollectMessage, &messages);
    ReadSettingsFile(g, path.c_str(), true);
    ObservePlatformMessages(nullptr, nullptr);
    return messages;
}

// The first "Can't open the ... file ..." line of the module's messages about
// a picture that the command line does not replace anyway.
std::string FirstMissingPicture(const std::string& messages, const LookOptions& options) {
    size_t start = 0;
    while ((start = messages.find("Can't open the ", start)) != std::string::npos) {
        const size_t end = messages.find('\n', start);
        std::string line = messages.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start += line.size();
        const bool replaced =
            (line.find(" environment file ") != std::string::npos && !options.environment.empty()) ||
            (line.find(" texture file ") != std::string::npos && !options.texture.empty());
        if (replaced) continue;
        if (!line.empty() && line.back() == '.') line.pop_back();
        line[0] = 'c';
        return line;
    }
    return "";
}

bool ReadPresetWithPictures(const LookOptions& options, FilterSettings* s, std::string* error) {
    const std::string preset = AbsolutePath(options.preset);
    std::string folder;
    if (!CheckSettingsFile(options.preset, error) || !PictureFolderFor(options, preset, &folder, error))
        return false;
    SetPrivateStoreValue("EnviroPath", folder.empty() ? nullptr : folder.c_str());
    SetPrivateStoreValue("ChromeFile", nullptr);
    SetPrivateStoreValue("TextureFile", nullptr);
    std::unique_ptr<ModuleWorkspace> w = OpenWorkspace(*s, true, error);
    if (!w) return false;
    const std::string messages = ReadCollectingMessages(w->g(), preset);
    *s = DetachedSettings(*w);
    const std::string missing = FirstMissingPicture(messages, options);
    if (!missing.empty()) {
        *error = "preset '" + options.preset + "': " + missing +
                 (folder.empty() ? " (no pictures folder is known"
                                 : " in the pictures folder '" + folder + "' (") +
                 (folder.empty() ? "; " : "") +
                 "name the \"environments and textures\" folder with --pictures DIR)";
        return false;
    }
    // Anything else the module said is passed on as it is.
    if (messages.find("FILE_NOT_FOUND") == std::string::npos) fputs(messages.c_str(), stderr);
    return true;
}

}  // namespace

void UsePrivatePictureStore() {
    UsePrivateStore(false);  // empties it
    UsePrivateStore(true);
}

bool BuildLook(const LookOptions& given, FilterSettings* s, std::string* error) {
    *s = FilterSettings{};
    SetDefaultSettings(s);
    LookOptions options = given;
    if (!options.look.empty()) {
        // A look is its shipped preset file, read as the dialog reads it.
        const Look* look = FindLook(options.look);
        if (look == nullptr) {
            *error = "unknown look '" + options.look + "'; `lustrata looks` lists them";
            return false;
        }
        if (!options.preset.empty()) {
            *error = "--look and --preset both give a preset; use one of them";
            return false;
        }
        options.preset = LookPresetPath(*look);
        if (options.pictures.empty()) options.pictures = LooksFolder();
    }
    if (!options.preset.empty() && !ReadPresetWithPictures(options, s, error)) return false;
    for (const std::string& set : options.baseSets) {
        if (!ApplyRawSettingOption(s, set, error)) return false;
    }
    for (const std::string& set : options.sets) {
        if (!ApplySettingOption(s, set, error)) return false;
    }
    for (const std::string& set : options.rawSets) {
        if (!ApplyRawSettingOption(s, set, error)) return false;
    }
    if (!options.environment.empty()) {
        const std::string path = AbsolutePath(options.environment);
        if (!FitsPathField(path, "environment picture", error)) return false;
        SetPath(s->environmentPath, path);
    }
    if (!options.texture.empty()) {
        const std::string path = AbsolutePath(options.texture);
        if (!FitsPathField(path, "texture picture", error)) return false;
        SetPath(s->texturePath, path);
        s->texturePreset = 13;
    }
    // Paths given with --set count from the working folder too.
    for (char* field : {s->environmentPath, s->texturePath}) {
        const std::string path = AbsolutePath(std::string(field, strnlen(field, kPathFieldSize)));
        if (!FitsPathField(path, "picture", error)) return false;
        SetPath(field, path);
    }
    RederiveLightAngles(s);
    // Every picture the module must read, read by it: a format its loader
    // does not take is converted for it.
    struct Named {
        char* field;
        const char* what;
        bool used;
    };
    const Named pictures[] = {{s->environmentPath, "environment", true},
                              {s->texturePath, "texture", s->texturePreset == 13}};
    for (const Named& p : pictures) {
        if (!p.used || p.field[0] == '\0') continue;
        std::string usable;
        if (!ModuleReadablePicture(p.field, p.what, &usable, error) || !FitsPathField(usable, p.what, error))
            return false;
        SetPath(p.field, usable);
    }
    return true;
}

bool CheckLookOptions(const LookOptions& options, std::string* error) {
    if (!options.look.empty() && FindLook(options.look) == nullptr) {
        *error = "unknown look '" + options.look + "'; `lustrata looks` lists them";
        return false;
    }
    FilterSettings s{};
    SetDefaultSettings(&s);
    for (const std::string& set : options.sets) {
        if (!ApplySettingOption(&s, set, error)) return false;
    }
    for (const std::string& set : options.rawSets) {
        if (!ApplyRawSettingOption(&s, set, error)) return false;
    }
    return true;
}

void StoreLookPictures(const FilterSettings& s) {
    SetPrivateStoreValue("ChromeFile", s.environmentPath[0] != '\0' ? s.environmentPath : nullptr);
    SetPrivateStoreValue("TextureFile", s.texturePath[0] != '\0' ? s.texturePath : nullptr);
}

bool ReadPresetOverDefaults(const std::string& path, FilterSettings* s, std::string* error) {
    if (!CheckSettingsFile(path, error)) return false;
    FilterSettings defaults{};
    SetDefaultSettings(&defaults);
    SetPrivateStoreValue("EnviroPath", nullptr);
    std::unique_ptr<ModuleWorkspace> w = OpenWorkspace(defaults, false, error);
    if (!w) return false;
    ReadSettingsFile(w->g(), path.c_str(), false);
    *s = DetachedSettings(*w);
    RederiveLightAngles(s);
    return true;
}
