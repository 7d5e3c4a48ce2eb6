// The settings a user sets, as the dialog offers them: each with its
// meaning, the range its control produces, its default and, for choices,
// the names of the choices. `--set NAME=VALUE` takes these and only these,
// and refuses a value outside the range; the record's other fields are
// internal state (see settings_options.h for the expert raw form).
#pragma once
#include <string>

#include "core/settings.h"

// How a setting's value is written.
enum class UserSettingKind {
    Integer,    // a whole number within min..max
    Direction,  // x,y,z of a light: x and y inside the unit circle, z -1..1
    Colour,     // R,G,B, each 0..65535
    Path,       // a picture file
};

struct UserSetting {
    const char* name;  // the record's field
    UserSettingKind kind;
    long min, max;               // for Integer
    const char* meaning;         // one line
    const char* const* choices;  // names of min..max, or null
};

// The table, in the dialog's order; *count receives its length.
const UserSetting* UserSettings(int* count);

// The setting of that name, or null.
const UserSetting* FindUserSetting(const std::string& name);

// Applies one checked `NAME=VALUE`; blend modes also by name. On a bad
// name or value, or a value outside the range, returns false and sets
// *error to one line that names what is accepted.
bool ApplySettingOption(FilterSettings* s, const std::string& nameEqualsValue, std::string* error);

// The names of the user settings, comma separated.
std::string UserSettingNames();

// The range of a setting as text, e.g. "2..100" or "x,y,z with x*x + y*y <= 1".
std::string UserSettingRange(const UserSetting& setting);

// The user settings of the record as a JSON object, in the table's order:
// numbers, directions as [x, y, z], colours as "#RRGGBB" (or
// "#RRRRGGGGBBBB" when a channel is not a multiple of 256).
std::string UserSettingsAsJson(const FilterSettings& s);
