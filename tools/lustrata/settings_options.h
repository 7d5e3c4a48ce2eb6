// Fields of the record by their names: the expert `--set-raw NAME=VALUE`
// for any field, unchecked, and the whole record as JSON. The checked
// settings a user sets are in user_settings.h.
#pragma once
#include <string>

#include "core/settings.h"

// Applies one `NAME=VALUE` to any field, with only the field type's limits.
// On a bad name or value returns false and sets *error to one line that
// says what is accepted.
bool ApplyRawSettingOption(FilterSettings* s, const std::string& nameEqualsValue, std::string* error);

// The record as a JSON object keyed by field names, in record order.
std::string SettingsAsJson(const FilterSettings& s);

// The text as a JSON string, quoted, with quotes, backslashes and control
// characters escaped.
std::string JsonString(const std::string& text);

// True when the record has a field of that name.
bool IsRecordField(const std::string& name);

// One field's value as JSON ("null" for an unknown name).
std::string FieldValueAsJson(const FilterSettings& s, const std::string& name);

// The names accepted by ApplyRawSettingOption, comma separated.
std::string SettingOptionNames();

// Brings the derived light fields up to date with the light directions.
void RederiveLightAngles(FilterSettings* s);
