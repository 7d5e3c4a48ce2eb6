// The plug-in's settings without GIMP: the procedure's parameters (one per
// setting of the command line's settings table, plus a look, a preset file
// and a seed), the settings they build, and the last values kept between
// runs, both as GIMP's plug-in data and as the module's cached settings.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "look_options.h"
#include "user_settings.h"

// The value of one procedure parameter, whatever its kind.
struct PlugInValue {
    long number = 0;                 // Integer settings, the seed
    uint16_t colour[3] = {0, 0, 0};  // Colour settings, 0..65535
    std::string text;                // Direction ("x,y,z") and Path settings
};

// Everything a run of the procedure is given besides the image.
struct PlugInArguments {
    std::vector<PlugInValue> values;  // one per user setting, in table order
    std::string look;                 // a shipped look's name, or ""
    std::string preset;               // a .q9q settings file, or ""
    long seed = 1;                    // the module's clock; -1 leaves it running
};

// The seed when none is given: the command line's default.
enum : long { kPlugInDefaultSeed = 1, kPlugInClockSeed = -1 };

// The parameters' values that a record holds (paths and directions as text).
std::vector<PlugInValue> ValuesFromSettings(const FilterSettings& s);

// One line of help for a setting's parameter: its meaning, range and, for
// choices, every value with its name.
std::string ParameterHelp(const UserSetting& setting);

// The starting point (the module's defaults, or the look, or the preset),
// then every parameter that differs from its default (a colour that rounds
// to the default's 8-bit channels counts as the default; a Direction or Path
// given as ""  keeps the starting point's value), checked as `--set` checks
// them. *look receives the look options it built from them (for fitting a
// look to the selection, as `--look` does). Fails with one line in *error.
bool BuildPlugInSettings(const PlugInArguments& args, FilterSettings* s, LookOptions* look,
                         std::string* error);

// Fixes the module's clock at the seed, or frees it for kPlugInClockSeed.
bool ApplyPlugInSeed(long seed, std::string* error);

// The last values as GIMP keeps them: a tagged copy of the record.
struct PlugInLastValues {
    uint32_t tag;   // kLastValuesTag: written by this build's layout
    uint32_t size;  // sizeof(FilterSettings)
    long seed;
    FilterSettings settings;
};
enum : uint32_t { kLastValuesTag = 0x4c757331 };

// The starting settings of an interactive or repeated run: the last values
// when this session has them, else the module's defaults overlaid with its
// cached settings file (as the module makes a new record).
FilterSettings StartingSettings(const PlugInLastValues* last);

// Writes the record as the module's cached settings file, so that the next
// session (and the next new record) starts from it.
void WriteCachedSettings(const FilterSettings& s);

// The record with its run-time handles cleared, as it is stored.
FilterSettings StorableSettings(const FilterSettings& s);

// Reads a preset file as the dialog's Load does (pictures looked up in the
// "environments and textures" folder its path runs through).
bool LoadPresetFile(const std::string& path, FilterSettings* s, std::string* error);
// Saves the record as a preset file as the dialog's Save does.
bool SavePresetFile(const std::string& path, const FilterSettings& s, std::string* error);
