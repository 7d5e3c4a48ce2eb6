// Parameters to settings and back, with the command line's table and checks,
// and the last values kept as plug-in data and as the cached settings file.
#include "plugin_settings.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "look_options.h"
#include "module_workspace.h"
#include "persistence/settings_file.h"
#include "platform/clock.h"
#include "settings_options.h"

namespace {

// Converts between GIMP's arguments, the module's settings record and its files. A scripted call
// goes through BuildPlugInSettings, which keeps only the values that differ from the defaults and
// lays them over a look or preset. An interactive run begins with StartingSettings, which prefers
// the session's values, then the cached file, then the defaults. StorableSettings clears the
// canvas and reference fields before a record is kept as plug-in data, and presets and the cache
// are written through a module workspace.
const uint16_t* ColourField(const FilterSettings& s, const char* name) {
    if (strcmp(name, "tarnishColor") == 0) return s.tarnishColor;
    if (strcmp(name, "light1Color") == 0) return s.light1Color;
    return s.light2Color;
}

// The sixth character tells the two names apart: light1Direction has '1' there, and any other name
// gives the second light.
const float* DirectionField(const FilterSettings& s, const char* name) {
    return name[5] == '1' ? s.light1Direction : s.light2Direction;
}

// A setting's value as `--set` takes it.
std::string SetText(const UserSetting& u, const PlugInValue& v) {
    switch (u.kind) {
        case UserSettingKind::Integer:
            return std::to_string(v.number);
        case UserSettingKind::Colour:
            return "16bit:" + std::to_string(v.colour[0]) + "," + std::to_string(v.colour[1]) + "," +
                   std::to_string(v.colour[2]);
        case UserSettingKind::Direction:
        case UserSettingKind::Path:
            return v.text;
    }
    return "";
}

// True means the caller left the setting alone, so it is not passed on. An empty text counts as
// unchanged; otherwise texts are compared by character, so another spelling of the same direction
// counts as a change.
bool SameValue(const UserSetting& u, const PlugInValue& a, const PlugInValue& b) {
    switch (u.kind) {
        case UserSettingKind::Integer:
            return a.number == b.number;
        case UserSettingKind::Colour:
            // Scripts pass colours with 8 bits a channel: a colour that
            // rounds to the default's is the default.
            for (int k = 0; k < 3; ++k) {
                // Rounds 16 bits to 8, where one step is 257. A default of 30000 gives 30128 / 257
                // = 117; a script's 117 comes back as 117 * 257 = 30069, which also gives 117 and
                // so matches.
                if ((a.colour[k] + 128) / 257 != (b.colour[k] + 128) / 257) return false;
            }
            return true;
        case UserSettingKind::Direction:
        case UserSettingKind::Path:
            return a.text.empty() || a.text == b.text;
    }
    return true;
}

}  // namespace

std::vector<PlugInValue> ValuesFromSettings(const FilterSettings& s) {
    int count = 0;
    const UserSetting* table = UserSettings(&count);
    std::vector<PlugInValue> values((size_t)count);
    for (int i = 0; i < count; ++i) {
        const UserSetting& u = table[i];
        PlugInValue& v = values[(size_t)i];
        if (u.kind == UserSettingKind::Integer) {
            v.number = strtol(FieldValueAsJson(s, u.name).c_str(), nullptr, 10);
        } else if (u.kind == UserSettingKind::Colour) {
            memcpy(v.colour, ColourField(s, u.name), sizeof v.colour);
        } else if (u.kind == UserSettingKind::Direction) {
            const float* d = DirectionField(s, u.name);
            char text[96];
            // Nine significant digits are enough to restore a float exactly, so a direction
            // survives the trip through text.
            snprintf(text, sizeof text, "%.9g,%.9g,%.9g", (double)d[0], (double)d[1], (double)d[2]);
            v.text = text;
        } else {
            const char* field = strcmp(u.name, "environmentPath") == 0 ? s.environmentPath : s.texturePath;
            // strnlen stops at the field's size, so a path that fills the field without a
            // terminator is still read within bounds.
            v.text.assign(field, strnlen(field, kPathFieldSize));
        }
    }
    return values;
}

std::string ParameterHelp(const UserSetting& u) {
    std::string help = std::string(u.meaning) + " (" + UserSettingRange(u);
    if (u.kind == UserSettingKind::Direction || u.kind == UserSettingKind::Path)
        help += "; \"\" keeps the look's or preset's value";
    help += ")";
    if (u.choices == nullptr) return help;
    help += ":";
    for (long v = u.min; v <= u.max; ++v) {
        // The choices are indexed from the minimum, not from zero: with a minimum of 1, value 1
        // takes choices[0].
        help += std::string(v == u.min ? " " : ", ") + std::to_string(v) + " " + u.choices[v - u.min];
    }
    return help;
}

bool BuildPlugInSettings(const PlugInArguments& args, FilterSettings* s, LookOptions* lookOut,
                         std::string* error) {
    int count = 0;
    const UserSetting* table = UserSettings(&count);
    if (args.values.size() != (size_t)count) {
        *error = "the procedure needs " + std::to_string(count) + " settings";
        return false;
    }
    FilterSettings defaults{};
    SetDefaultSettings(&defaults);
    const std::vector<PlugInValue> defaultValues = ValuesFromSettings(defaults);
    LookOptions look;
    look.look = args.look;
    look.preset = args.preset;
    for (int i = 0; i < count; ++i) {
        // Skipping default values lets the look's or preset's own values show through. It also
        // means that a script cannot force a default over a look by passing it.
        if (SameValue(table[i], args.values[(size_t)i], defaultValues[(size_t)i])) continue;
        look.sets.push_back(std::string(table[i].name) + "=" + SetText(table[i], args.values[(size_t)i]));
    }
    *lookOut = look;
    return BuildLook(look, s, error);
}

bool ApplyPlugInSeed(long seed, std::string* error) {
    // The clock seed is tested before the range, which refuses negative numbers.
    if (seed == kPlugInClockSeed) {
        UnfixClock();
        return true;
    }
    if (seed < 0 || seed > 4294967295L) {
        *error = "seed " + std::to_string(seed) + " is outside 0..4294967295 (-1 for the running clock)";
        return false;
    }
    FixClock((uint32_t)seed);
    return true;
}

// The picture paths are kept, and only the four fields tied to loaded pictures are zeroed.
FilterSettings StorableSettings(const FilterSettings& s) {
    FilterSettings t = s;
    t.environmentCanvas = 0;
    t.textureCanvas = 0;
    t.environmentReference = 0;
    t.textureReference = 0;
    return t;
}

FilterSettings StartingSettings(const PlugInLastValues* last) {
    // The tag and size must both match before the bytes are taken as a settings record; otherwise
    // the cached file is tried.
    if (last != nullptr && last->tag == kLastValuesTag && last->size == sizeof(FilterSettings))
        return StorableSettings(last->settings);
    FilterSettings s{};
    std::string error;
    const char* cache = CachedSettingsPath();
    if (cache[0] == '\0' || !ReadPresetOverDefaults(cache, &s, &error)) {
        // Whatever a failed read left in the record is wiped, so the defaults start from a zeroed
        // one.
        s = FilterSettings{};
        SetDefaultSettings(&s);
        RederiveLightAngles(&s);
    }
    return s;
}

// With no cache path or no workspace, nothing is written and the caller is not told; Run calls
// this after the layer has been written.
void WriteCachedSettings(const FilterSettings& s) {
    const char* cache = CachedSettingsPath();
    if (cache[0] == '\0') return;
    std::string error;
    std::unique_ptr<ModuleWorkspace> w = OpenWorkspace(s, false, &error);
    if (w) WriteSettingsFile(w->g(), cache);
}

bool LoadPresetFile(const std::string& path, FilterSettings* s, std::string* error) {
    LookOptions look;
    look.preset = path;
    return BuildLook(look, s, error);
}

bool SavePresetFile(const std::string& path, const FilterSettings& s, std::string* error) {
    // Written aside and moved into place: a failed save leaves the old file.
    const std::string aside = path + ".saving";
    // A leftover from an earlier save is removed first, so that it is not mistaken below for the
    // file written now.
    unlink(aside.c_str());
    std::unique_ptr<ModuleWorkspace> w = OpenWorkspace(s, false, error);
    if (!w) return false;
    WriteSettingsFile(w->g(), aside.c_str());
    FILE* check = fopen(aside.c_str(), "rb");
    if (check == nullptr) {
        *error = "cannot write the preset '" + path + "'";
        return false;
    }
    fclose(check);
    // The aside file is in the same folder as the preset, so rename can replace the old file in
    // one step.
    if (rename(aside.c_str(), path.c_str()) != 0) {
        unlink(aside.c_str());
        *error = "cannot write the preset '" + path + "'";
        return false;
    }
    return true;
}
