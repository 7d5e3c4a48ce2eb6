// Settings of the record as command-line options: `NAME=VALUE` for any field
// by its field name, and the whole record as JSON.
#pragma once
#include <string>

#include "host/settings.h"

// Applies one `NAME=VALUE` to the record. On a bad name or value returns
// false and sets *error to one line that says what is accepted.
bool ApplySettingOption(FilterSettings* s, const std::string& nameEqualsValue, std::string* error);

// The record as a JSON object keyed by field names, in record order.
std::string SettingsAsJson(const FilterSettings& s);

// The names accepted by ApplySettingOption, comma separated.
std::string SettingOptionNames();

// Brings the derived light fields up to date with the light directions.
void RederiveLightAngles(FilterSettings* s);
