// The user settings table and the checked --set.
#include "user_settings.h"

#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <stdlib.h>
#include <strings.h>

#include "cli_names.h"
#include "colour_text.h"
#include "settings_options.h"

namespace {

// Holds the table of settings a user may set and applies NAME=VALUE to a record under tighter
// limits than the field types give. ApplySettingOption finds the row, turns a choice name or a
// colour into the raw number form, lets ApplyRawSettingOption write it into a copy of the record,
// and hands the copy over after the last check. A row's name must therefore also be a record
// field. Choice names are indexed by number less the row's min, so their order is part of the
// meaning: "round edge" is shape 5.
const char* const kShapeNames[] = {
    "straight slope", "V groove",           "round groove", "cove",       "round edge", "terrace", "ridge",
    "rounded rim",    "slope into a round", "double V",     "double rim", "soft wave",  "wave",
};

// One name for each of the numbers 1 to 13, in order. The words before a bracket also work alone
// as a name, so they should stay distinct between entries.
const char* const kTextureNames[] = {
    "flat (no texture)",
    "random walk, sawtooth",
    "random walk, half sine",
    "random walk, raised half sine",
    "random walk, triangle",
    "wavy stripes",
    "cells, large",
    "cells, small",
    "noise",
    "noise, streaked across",
    "noise, streaked down",
    "wavy stripes, finer",
    "picture file (texturePath, or --texture)",
};

// The numbers run from 1, so "multiply", the ninth name, is stored as 9.
const char* const kBlendNames[] = {
    "normal", "procedural +", "procedural -", "difference", "lighten", "darken",
    "add",    "subtract",     "multiply",     "screen",     "tarnish", "caustic",
};

// This range starts at 0, unlike those of the three lists above, so here the index and the stored
// number are the same.
const char* const kTurnNames[] = {"upright", "a quarter turn", "half a turn", "three quarter turns"};
const char* const kGreyNames[] = {"coloured", "grey"};

using K = UserSettingKind;

// A row with choices needs exactly max - min + 1 names, because the loops over them trust the
// range and check no length. The two zeros in the direction, colour and path rows are not used as
// limits. The row order is the order of the printed lists and of the JSON.
const UserSetting kSettings[] = {
    {"shape", K::Integer, 1, 13, "bevel profile", kShapeNames},
    {"radius", K::Integer, 2, 100,
     "width of the bevel in pixels (the dialog shows r up to 50 and 2r - 50 above)", nullptr},
    {"height", K::Integer, -100, 100, "signed height of the bevel (negative sinks it)", nullptr},
    {"gloss", K::Integer, 0, 100, "sharpness of the highlights", nullptr},
    {"glare", K::Integer, 0, 100, "strength of the highlights", nullptr},
    {"reflection", K::Integer, 0, 100, "share of the environment picture in the surface", nullptr},
    {"glassiness", K::Integer, 0, 100, "how much the surface refracts the environment like glass", nullptr},
    {"caustic", K::Integer, 0, 100, "caustic light gathered under the surface", nullptr},
    {"causticGrey", K::Integer, 0, 1, "colours of the caustic light", kGreyNames},
    {"iridescence", K::Integer, 0, 100, "strength of the interference film's tint", nullptr},
    {"iriColors", K::Integer, 0, 100, "thickness of the interference film, which picks its colours", nullptr},
    {"tarnish", K::Integer, 0, 100, "amount of tarnish on the surface", nullptr},
    {"tarnishColor", K::Colour, 0, 0, "colour of the tarnish", nullptr},
    {"texturePreset", K::Integer, 1, 13, "texture of the surface", kTextureNames},
    {"textureAmount", K::Integer, -100, 100, "depth and sign of the texture relief", nullptr},
    {"textureScale", K::Integer, 0, 100,
     "size of the texture: 0 shrinks it 16 times, 100 enlarges it 8 times", nullptr},
    {"textureOffsetX", K::Integer, 0, 255,
     "horizontal shift of the texture, texture pixels (below its width)", nullptr},
    {"textureOffsetY", K::Integer, 0, 255, "vertical shift of the texture, texture pixels (below its height)",
     nullptr},
    {"blendMode", K::Integer, 1, 12, "how the surface is blended with the image (number or name)",
     kBlendNames},
    {"light1Direction", K::Direction, 0, 0, "direction of light 1, x right, y down, z towards the viewer",
     nullptr},
    {"light1Color", K::Colour, 0, 0, "colour of light 1", nullptr},
    {"light2Direction", K::Direction, 0, 0, "direction of light 2", nullptr},
    {"light2Color", K::Colour, 0, 0, "colour of light 2", nullptr},
    {"environmentTurns", K::Integer, 0, 3, "quarter turns of the environment picture", kTurnNames},
    {"environmentPath", K::Path, 0, 0, "environment picture file (or --environment)", nullptr},
    {"texturePath", K::Path, 0, 0, "texture picture file, used with texturePreset 13 (or --texture)",
     nullptr},
};

const int kSettingCount = (int)(sizeof kSettings / sizeof kSettings[0]);

// Checks only that the text is a whole number and leaves the range to the caller, which can then
// report "not a number" and "out of range" in different words.
bool ParseWholeNumber(const std::string& text, long long* out) {
    // Without this test empty text would be taken as 0, and leading blanks would be skipped by
    // strtoll.
    if (text.empty() || isspace((unsigned char)text[0])) return false;
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *out = v;
    return true;
}

// A choice's number for its name, or min - 1: the name as shown in any
// case, else folded (spaces, hyphens and commas alike), else the shown
// name's words before a bracket ("flat" for "flat (no texture)").
long ChoiceByName(const UserSetting& setting, const std::string& name) {
    const long count = setting.max - setting.min + 1;
    for (long k = 0; k < count; ++k) {
        // Every name is tried as shown before any folded form, so a full name wins over a looser
        // match that stands earlier in the list.
        if (strcasecmp(name.c_str(), setting.choices[k]) == 0) return setting.min + k;
    }
    const std::string folded = FoldedName(name);
    for (long k = 0; k < count; ++k) {
        const std::string shown = setting.choices[k];
        // When a name has no bracket, find returns npos and substr gives the whole name, so the
        // second comparison merely repeats the first.
        if (folded == FoldedName(shown) || folded == FoldedName(shown.substr(0, shown.find(" (")))) {
            return setting.min + k;
        }
    }
    // One below min can't be a valid choice: it is 0 for blendMode and -1 for environmentTurns.
    // Callers must test against min, not against 0.
    return setting.min - 1;
}

std::string ChoiceList(const UserSetting& setting) {
    std::string list;
    for (long k = 0; k <= setting.max - setting.min; ++k)
        list += (k == 0 ? "" : ", ") + std::string(setting.choices[k]);
    return list;
}

bool CheckDirection(const FilterSettings& s, const UserSetting& setting) {
    // The digit after "light" picks the array, so a direction row must have a name of that form.
    const float* d = setting.name[5] == '1' ? s.light1Direction : s.light2Direction;
    const double x = d[0], y = d[1], z = d[2];
    // The small allowance is for float rounding: 0.6 and 0.8 stored as floats give a sum of
    // squares of about 1.00000005, which a strict test would refuse. z is held only to its own
    // range and is not compared with x and y.
    return x * x + y * y <= 1.0 + 1e-6 && z >= -1.0 && z <= 1.0;
}

}  // namespace

const UserSetting* UserSettings(int* count) {
    *count = kSettingCount;
    return kSettings;
}

// Names must match exactly, case included. The pointer leads into the constant table, so the
// caller doesn't free it.
const UserSetting* FindUserSetting(const std::string& name) {
    for (const UserSetting& setting : kSettings) {
        if (name == setting.name) return &setting;
    }
    return nullptr;
}

std::string UserSettingNames() {
    std::string names;
    for (const UserSetting& setting : kSettings) {
        if (!names.empty()) names += ", ";
        names += setting.name;
    }
    return names;
}

std::string UserSettingRange(const UserSetting& setting) {
    switch (setting.kind) {
        case K::Integer:
            return std::to_string(setting.min) + ".." + std::to_string(setting.max);
        case K::Direction:
            return "x,y,z with x*x + y*y <= 1, z -1..1";
        case K::Colour:
            return "#RRGGBB, R,G,B 0..255, 16bit:R,G,B";
        case K::Path:
            return "a picture file";
    }
    return "";
}

bool ApplySettingOption(FilterSettings* s, const std::string& nameEqualsValue, std::string* error) {
    // Only the first equals sign separates, so a file path may contain others.
    const size_t equals = nameEqualsValue.find('=');
    if (equals == std::string::npos) {
        *error =
            "--set needs NAME=VALUE, got '" + nameEqualsValue + "'; accepted names: " + UserSettingNames();
        return false;
    }
    const std::string name = nameEqualsValue.substr(0, equals);
    std::string value = nameEqualsValue.substr(equals + 1);
    const UserSetting* setting = FindUserSetting(name);
    if (setting == nullptr) {
        // A field that exists but is not a user setting gets its own message, which points to the
        // raw form instead of calling the name unknown.
        if (IsRecordField(name)) {
            *error = "'" + name +
                     "' is internal state of the settings record, not a setting (`lustrata settings` "
                     "lists the settings; experts can set raw fields with --set-raw)";
        } else {
            *error = "unknown setting '" + name + "'; accepted names: " + UserSettingNames();
        }
        return false;
    }
    const std::string range = UserSettingRange(*setting);
    if (setting->kind == K::Integer) {
        long long v = 0;
        // A number is tried first and a name only when that fails. So blendMode=13 is not looked
        // up as a name but goes on to the range test and gets the range message.
        if (setting->choices != nullptr && !ParseWholeNumber(value, &v)) {
            const long choice = ChoiceByName(*setting, value);
            if (choice < setting->min) {
                *error = "unknown " + name + " '" + value + "': expected " + range + " or one of " +
                         ChoiceList(*setting);
                return false;
            }
            // The name is replaced by its number as text, so "multiply" goes on as "9" and takes
            // the same path as a typed number.
            value = std::to_string(choice);
        }
        if (!ParseWholeNumber(value, &v)) {
            *error = "bad value '" + value + "' for setting '" + name + "': expected a whole number " + range;
            return false;
        }
        // This test has to come before the raw call, which knows only the limits of the field type
        // and would accept a height of 5000.
        if (v < setting->min || v > setting->max) {
            *error = "setting '" + name + "' takes " + range + ", not " + value;
            return false;
        }
    }
    if (setting->kind == K::Colour) {
        uint16_t rgb[3];
        std::string colourError;
        if (!ParseColourText(value, rgb, &colourError)) {
            *error = "bad value '" + value + "' for setting '" + name + "': " + colourError;
            return false;
        }
        // The raw form takes three decimal channels of 16 bits, so the parsed channels are written
        // out again in that form, such as 65535,0,0.
        value = std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
    }
    // The value is written into a copy, so a direction that parses but fails the check below never
    // reaches the caller's record.
    FilterSettings t = *s;
    std::string rawError;
    // The raw message is dropped because it describes the field type; the setting's own range is
    // narrower or takes other forms.
    if (!ApplyRawSettingOption(&t, name + "=" + value, &rawError)) {
        *error = "bad value '" + value + "' for setting '" + name + "': expected " + range;
        return false;
    }
    // The three numbers are known only after parsing, so this check reads them back from the copy.
    if (setting->kind == K::Direction && !CheckDirection(t, *setting)) {
        *error = "setting '" + name + "' takes " + range + ", not " + value;
        return false;
    }
    *s = t;
    return true;
}

std::string UserSettingsAsJson(const FilterSettings& s) {
    std::string out = "{\n";
    bool first = true;
    for (const UserSetting& setting : kSettings) {
        if (setting.kind == K::Path) continue;
        // The separator goes before a member, not after it, because skipped path rows stand at the
        // end of the table and would otherwise leave a trailing comma.
        out += first ? "  " : ",\n  ";
        first = false;
        out += JsonString(setting.name) + ": ";
        if (setting.kind == K::Colour) {
            const std::string name = setting.name;
            // As in the text listing, a colour that is neither light is taken to be the tarnish.
            const uint16* c = name == "light1Color"   ? s.light1Color
                              : name == "light2Color" ? s.light2Color
                                                      : s.tarnishColor;
            const uint16_t rgb[3] = {c[0], c[1], c[2]};
            out += JsonString(ColourText(rgb));
        } else {
            // Integers and directions are already valid JSON in this form, so they go in without
            // quotes.
            out += FieldValueAsJson(s, setting.name);
        }
    }
    return out + "\n}\n";
}
