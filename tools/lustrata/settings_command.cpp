// The settings list: the user settings table with the record's defaults.
#include "settings_command.h"

#include <stdio.h>

#include <string>

#include "colour_text.h"
#include "settings_options.h"
#include "user_settings.h"

namespace {

// Prints the user settings to standard output, either as a JSON array or as an aligned text table,
// both from the same rows and the same record of defaults. RunSettingsCommand fills that record,
// fetches the rows and hands both to one of the two printers. The printers look a default up by
// the row's name, so the name must be that of a record field; for colours and directions the text
// table reads the record's arrays directly. No state is kept between calls.
std::string JsonText(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '"' || *p == '\\') out += '\\';
        out += *p;
    }
    return out + "\"";
}

const char* KindName(UserSettingKind kind) {
    switch (kind) {
        case UserSettingKind::Integer:
            return "integer";
        case UserSettingKind::Direction:
            return "direction";
        case UserSettingKind::Colour:
            return "colour";
        case UserSettingKind::Path:
            return "path";
    }
    return "";
}

// A default as the table shows it: JSON arrays as comma lists, strings bare.
std::string PlainDefault(std::string json) {
    std::string out;
    for (char c : json) {
        // For example, [0, 0.5, 1] becomes 0,0.5,1, which fits the narrow DEFAULT column.
        if (c == '[' || c == ']' || c == '"' || c == ' ') continue;
        out += c;
    }
    // An empty string arrives as two quotes, both dropped above, so nothing is left to show.
    return out.empty() ? "(none)" : out;
}

void PrintJson(const UserSetting* settings, int count, const FilterSettings& defaults) {
    printf("[\n");
    for (int i = 0; i < count; ++i) {
        const UserSetting& u = settings[i];
        printf("  {\"name\": %s, \"type\": \"%s\", \"meaning\": %s, \"range\": %s", JsonText(u.name).c_str(),
               KindName(u.kind), JsonText(u.meaning).c_str(), JsonText(UserSettingRange(u).c_str()).c_str());
        // Only integer rows carry real limits; the other kinds hold 0 and 0 there, which would
        // read as a range.
        if (u.kind == UserSettingKind::Integer) printf(", \"min\": %ld, \"max\": %ld", u.min, u.max);
        printf(", \"default\": %s", FieldValueAsJson(defaults, u.name).c_str());
        if (u.choices != nullptr) {
            printf(", \"choices\": {");
            // The names start at min, not at 0, so the index is v - min: with a min of 1, choice 1
            // reads choices[0].
            for (long v = u.min; v <= u.max; ++v) {
                printf("%s\"%ld\": %s", v == u.min ? "" : ", ", v, JsonText(u.choices[v - u.min]).c_str());
            }
            printf("}");
        }
        printf("}%s\n", i + 1 < count ? "," : "");
    }
    printf("]\n");
}

void PrintTable(const UserSetting* settings, int count, const FilterSettings& defaults) {
    printf("%-17s %-36s %-22s %s\n", "SETTING", "RANGE", "DEFAULT", "MEANING");
    for (int i = 0; i < count; ++i) {
        const UserSetting& u = settings[i];
        std::string shown = PlainDefault(FieldValueAsJson(defaults, u.name));
        if (u.kind == UserSettingKind::Colour) {
            // As --set takes it; --json gives the record's 16-bit channels.
            const std::string name = u.name;
            // Any colour row that is not one of the two lights falls through to the tarnish
            // colour, so a new colour setting needs its own branch here.
            const uint16* c = name == "light1Color"   ? defaults.light1Color
                              : name == "light2Color" ? defaults.light2Color
                                                      : defaults.tarnishColor;
            const uint16_t rgb[3] = {c[0], c[1], c[2]};
            shown = ColourText(rgb);
        }
        if (u.kind == UserSettingKind::Direction) {
            // Four digits are enough to read; --json gives every digit.
            const float* d = u.name[5] == '1' ? defaults.light1Direction : defaults.light2Direction;
            char text[64];
            snprintf(text, sizeof text, "%.4g,%.4g,%.4g", (double)d[0], (double)d[1], (double)d[2]);
            shown = text;
        }
        printf("%-17s %-36s %-22s %s\n", u.name, UserSettingRange(u).c_str(), shown.c_str(), u.meaning);
        if (u.choices == nullptr) continue;
        for (long v = u.min; v <= u.max; ++v) printf("%20ld  %s\n", v, u.choices[v - u.min]);
    }
    printf(
        "\nSet them with --set NAME=VALUE; choices also by name (--set blendMode=multiply, --set "
        "shape=round-edge),\n"
        "colours as #ff8800 or 255,136,0.\n");
}

}  // namespace

int RunSettingsCommand(bool json) {
    // The braces zero the whole record first, so no field is printed from uninitialised memory.
    FilterSettings defaults{};
    SetDefaultSettings(&defaults);
    int count = 0;
    const UserSetting* settings = UserSettings(&count);
    if (json) {
        PrintJson(settings, count, defaults);
    } else {
        PrintTable(settings, count, defaults);
    }
    return 0;
}
