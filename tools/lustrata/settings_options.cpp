// The table of settings fields the command line can set and show, and the
// parsing of their values.
#include "settings_options.h"

#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "shading/light_angles.h"
#include "core/globals.h"

namespace {

// How a field is stored in the record.
enum class Kind {
    // The kind decides how many bytes are read or written at a field's offset and which text is
    // accepted. It must match the member's declared type, because ParseValue and JsonValue reach
    // the record through raw pointers and the compiler can't catch a mismatch. A new kind needs a
    // case in both of them and in KindDescription.
    U8,
    I16,
    U32,
    I32,
    Float3,  // three floats: a light direction
    Color3,  // three unsigned 16-bit channels
    Point,   // vertical, horizontal, two signed 16-bit values
    Handle,  // a run-time handle: shown, never set
    Path,    // zero-terminated string in a 260-byte field
};

// One row of the field table. The offset counts bytes from the start of FilterSettings, so the
// same row serves both for storing a value and for showing it.
struct FieldInfo {
    const char* name;
    Kind kind;
    size_t offset;
};

// The name text and the offset both come from the one member name, so they can't drift apart, and
// a misspelt member fails to compile. Only the kind is matched by hand.
#define FIELD(name, kind) \
    { #name, Kind::kind, offsetof(FilterSettings, name) }

// Every field of the record, in record order.
const FieldInfo kFields[] = {
    FIELD(showDialog, U32),
    FIELD(scriptAmount, I16),
    FIELD(trackedControl, I32),
    FIELD(previousTexturePreset, I32),
    FIELD(dragMoved, U8),
    FIELD(lastMousePoint, Point),
    FIELD(mousePoint, Point),
    FIELD(environmentChanged, U8),
    FIELD(textureChanged, U8),
    FIELD(scriptDisposition, U32),
    FIELD(scriptEntire, U8),
    FIELD(previewAvailable, U8),
    FIELD(texturePassOn, U8),
    FIELD(surfacePassesOn, U8),
    FIELD(shadePassOn, U8),
    FIELD(light1Direction, Float3),
    FIELD(light2Direction, Float3),
    FIELD(texturePattern, I32),
    FIELD(textureRoughness, I32),
    FIELD(textureCoarseness, I32),
    FIELD(textureBias, I32),
    FIELD(textureAmount, I32),
    FIELD(textureWave, I32),
    FIELD(iriColors, I32),
    FIELD(iridescence, I32),
    FIELD(tarnish, I32),
    FIELD(caustic, I32),
    FIELD(textureScale, I32),
    FIELD(reflection, I32),
    FIELD(height, I32),
    FIELD(radius, I32),
    FIELD(texturePreset, I32),
    FIELD(blendMode, I32),
    FIELD(shape, I32),
    FIELD(spareChoice, I32),
    FIELD(environmentTurns, I32),
    FIELD(gloss, I32),
    FIELD(glare, I32),
    FIELD(glassiness, I32),
    FIELD(confirmFlag, I32),
    FIELD(previewScale, I32),
    FIELD(previewMode, I32),
    FIELD(autoPreview, I32),
    FIELD(previewLeft, I32),
    FIELD(previewTop, I32),
    FIELD(environmentCanvas, Handle),
    FIELD(textureCanvas, Handle),
    FIELD(environmentReference, Handle),
    FIELD(textureReference, Handle),
    FIELD(light1Azimuth, I32),
    FIELD(light2Azimuth, I32),
    FIELD(textureOffsetX, I32),
    FIELD(textureOffsetY, I32),
    FIELD(causticGrey, I32),
    FIELD(textureWidth, I32),
    FIELD(textureHeight, I32),
    FIELD(light1Color, Color3),
    FIELD(light2Color, Color3),
    FIELD(tarnishColor, Color3),
    FIELD(light1Lift, I32),
    FIELD(light2Lift, I32),
    FIELD(texturePath, Path),
    FIELD(environmentPath, Path),
    FIELD(pictureFolder, Path),
};

#undef FIELD

// Compares whole names, case included. The result points into the constant table, so it stays
// valid for the whole run; null means there is no such field.
const FieldInfo* FindField(const std::string& name) {
    for (const FieldInfo& f : kFields) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

// What a value of each kind looks like, for error messages.
const char* KindDescription(Kind kind) {
    // The limits in these texts repeat those that ParseValue checks, so a change to one needs the
    // same change to the other.
    switch (kind) {
        case Kind::U8:
            return "an integer 0..255";
        case Kind::I16:
            return "an integer -32768..32767";
        case Kind::U32:
            return "an integer 0..4294967295";
        case Kind::I32:
            return "an integer -2147483648..2147483647";
        case Kind::Float3:
            return "three comma-separated numbers x,y,z";
        case Kind::Color3:
            return "three comma-separated channels 0..65535 (red,green,blue)";
        case Kind::Point:
            return "two comma-separated integers -32768..32767 (vertical,horizontal)";
        case Kind::Handle:
            return "nothing: it is a run-time handle";
        case Kind::Path:
            return "a path shorter than 260 bytes";
    }
    return "";
}

// Parses a whole decimal integer within [lo, hi].
bool ParseInteger(const std::string& text, long long lo, long long hi, long long* out) {
    // strtoll skips leading blanks by itself, so " 5" would pass without this test. Empty text
    // would pass too, as 0, because the end pointer would already stand on the terminator.
    if (text.empty() || isspace((unsigned char)text[0])) return false;
    // strtoll reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(text.c_str(), &end, 10);
    // The end pointer must have reached the terminator, which refuses "12x" and "3.5". On failure
    // *out is left untouched.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Uses the same blank, errno and end checks as ParseInteger. The finite test is needed besides
// them because strtof accepts "inf" and "nan" as numbers without an error.
bool ParseFloat(const std::string& text, float* out) {
    if (text.empty() || isspace((unsigned char)text[0])) return false;
    errno = 0;
    char* end = nullptr;
    float v = strtof(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !isfinite(v)) return false;
    *out = v;
    return true;
}

// Splits at commas; an empty text gives one empty part.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // Empty parts are kept, so "1,,2" and "1,2," both give three parts. The part count alone
        // would let them through as triples; the number parsers then refuse the empty part.
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// Parses the value of one field into the record; false when malformed.
bool ParseValue(const FieldInfo& f, const std::string& value, FilterSettings* s) {
    // Offsets are in bytes, so the record is addressed as char before the offset is added.
    char* base = (char*)s + f.offset;
    long long v = 0;
    switch (f.kind) {
        case Kind::U8:
            // Checking the range before the cast means the narrowing can't change the number: 256
            // is refused here instead of being stored as 0. The other integer cases work the same
            // way.
            if (!ParseInteger(value, 0, 255, &v)) return false;
            *(uint8*)base = (uint8)v;
            return true;
        case Kind::I16:
            if (!ParseInteger(value, -32768, 32767, &v)) return false;
            *(int16*)base = (int16)v;
            return true;
        case Kind::U32:
            if (!ParseInteger(value, 0, 4294967295LL, &v)) return false;
            *(uint32*)base = (uint32)v;
            return true;
        case Kind::I32:
            if (!ParseInteger(value, -2147483648LL, 2147483647LL, &v)) return false;
            *(int32*)base = (int32)v;
            return true;
        case Kind::Float3: {
            std::vector<std::string> parts = SplitCommas(value);
            // The numbers are gathered in a local array and copied in only when all three are
            // good, so "1,2,x" leaves the field as it was. Color3 and Point do the same.
            float xyz[3];
            if (parts.size() != 3) return false;
            for (int k = 0; k < 3; ++k) {
                if (!ParseFloat(parts[k], &xyz[k])) return false;
            }
            memcpy(base, xyz, sizeof xyz);
            return true;
        }
        case Kind::Color3: {
            std::vector<std::string> parts = SplitCommas(value);
            uint16 rgb[3];
            // The count is exact: both "1,2" and "1,2,3,4" are refused.
            if (parts.size() != 3) return false;
            for (int k = 0; k < 3; ++k) {
                if (!ParseInteger(parts[k], 0, 65535, &v)) return false;
                rgb[k] = (uint16)v;
            }
            memcpy(base, rgb, sizeof rgb);
            return true;
        }
        case Kind::Point: {
            std::vector<std::string> parts = SplitCommas(value);
            // The order follows the text: the first number is the vertical one, so "10,20" is 10
            // down and 20 across.
            int16 vh[2];
            if (parts.size() != 2) return false;
            for (int k = 0; k < 2; ++k) {
                if (!ParseInteger(parts[k], -32768, 32767, &v)) return false;
                vh[k] = (int16)v;
            }
            memcpy(base, vh, sizeof vh);
            return true;
        }
        case Kind::Handle:
            // A handle value from the command line would point nowhere.
            return false;
        case Kind::Path:
            // The size test keeps one byte for the terminator. A zero byte inside the text is
            // refused because the stored path would end there when read back.
            if (value.size() >= (size_t)kPathFieldSize || value.find('\0') != std::string::npos) return false;
            // Clearing the whole field supplies the terminator and also removes the tail of a
            // longer path that was there before.
            memset(base, 0, kPathFieldSize);
            memcpy(base, value.data(), value.size());
            return true;
    }
    return false;
}

void AppendJsonString(std::string* out, const char* text) {
    *out += '"';
    // The bytes are read as unsigned so that those from 0x80 up, as in UTF-8 text, are not
    // negative and do not pass the control character test below. They are copied unchanged.
    for (const unsigned char* p = (const unsigned char*)text; *p != 0; ++p) {
        char escaped[8];
        switch (*p) {
            case '"':
                *out += "\\\"";
                break;
            case '\\':
                *out += "\\\\";
                break;
            case '\n':
                *out += "\\n";
                break;
            case '\r':
                *out += "\\r";
                break;
            case '\t':
                *out += "\\t";
                break;
            default:
                if (*p < 0x20) {
                    snprintf(escaped, sizeof escaped, "\\u%04x", *p);
                    *out += escaped;
                } else {
                    *out += (char)*p;
                }
        }
    }
    *out += '"';
}

// A float with enough digits to read back the same value.
std::string FloatText(float v) {
    char text[32];
    // Nine significant digits tell any two floats apart. The price is that 0.1 shows as
    // 0.100000001.
    snprintf(text, sizeof text, "%.9g", (double)v);
    return text;
}

// A JSON array of already formatted values.
std::string JsonArray(std::initializer_list<std::string> items) {
    std::string out;
    out += '[';
    for (const std::string& item : items) {
        // The text starts as the bracket alone, so a length above 1 means an item is already there
        // and a separator is due.
        if (out.size() > 1) out += ", ";
        out += item;
    }
    out += ']';
    return out;
}

// One field's value as JSON.
std::string JsonValue(const FieldInfo& f, const FilterSettings& s) {
    // Mirrors ParseValue: the same offset and the same type for each kind, so a value that was set
    // is read back from the same bytes.
    const char* base = (const char*)&s + f.offset;
    std::string out;
    switch (f.kind) {
        case Kind::U8:
            return std::to_string(*(const uint8*)base);
        case Kind::I16:
            return std::to_string(*(const int16*)base);
        case Kind::U32:
            return std::to_string(*(const uint32*)base);
        case Kind::I32:
            return std::to_string(*(const int32*)base);
        case Kind::Float3: {
            float xyz[3];
            memcpy(xyz, base, sizeof xyz);
            return JsonArray({FloatText(xyz[0]), FloatText(xyz[1]), FloatText(xyz[2])});
        }
        case Kind::Color3: {
            uint16 rgb[3];
            memcpy(rgb, base, sizeof rgb);
            return JsonArray({std::to_string(rgb[0]), std::to_string(rgb[1]), std::to_string(rgb[2])});
        }
        case Kind::Point: {
            int16 vh[2];
            memcpy(vh, base, sizeof vh);
            return JsonArray({std::to_string(vh[0]), std::to_string(vh[1])});
        }
        case Kind::Handle: {
            intptr_t h;
            // Copies as many bytes as an intptr_t has, so a field marked Handle must be at least
            // pointer sized.
            memcpy(&h, base, sizeof h);
            return std::to_string((long long)h);
        }
        case Kind::Path: {
            char text[kPathFieldSize + 1];
            memcpy(text, base, kPathFieldSize);
            text[kPathFieldSize] = '\0';  // a record from elsewhere may lack the terminator
            AppendJsonString(&out, text);
            return out;
        }
    }
    return "null";
}

}  // namespace

bool IsRecordField(const std::string& name) {
    return FindField(name) != nullptr;
}

std::string FieldValueAsJson(const FilterSettings& s, const std::string& name) {
    const FieldInfo* f = FindField(name);
    // An unknown name gives the bare word null, which is still valid JSON, so callers can paste
    // the result without checking it.
    return f != nullptr ? JsonValue(*f, s) : "null";
}

std::string SettingOptionNames() {
    std::string names;
    for (const FieldInfo& f : kFields) {
        // Handles are left out because ApplyRawSettingOption refuses them; this list goes into its
        // error messages as the accepted names.
        if (f.kind == Kind::Handle) continue;
        if (!names.empty()) names += ", ";
        names += f.name;
    }
    return names;
}

bool ApplyRawSettingOption(FilterSettings* s, const std::string& nameEqualsValue, std::string* error) {
    // The split is at the first equals sign, so a value may hold more of them: texturePath=a=b.png
    // sets the path a=b.png.
    size_t equals = nameEqualsValue.find('=');
    if (equals == std::string::npos) {
        *error = "--set-raw needs NAME=VALUE, got '" + nameEqualsValue +
                 "'; accepted names: " + SettingOptionNames();
        return false;
    }
    std::string name = nameEqualsValue.substr(0, equals);
    std::string value = nameEqualsValue.substr(equals + 1);
    const FieldInfo* f = FindField(name);
    if (f == nullptr) {
        *error = "unknown setting '" + name + "'; accepted names: " + SettingOptionNames();
        return false;
    }
    // ParseValue would refuse a handle as well, but its failure is reported as a bad value;
    // testing here lets the message say that no value would do.
    if (f->kind == Kind::Handle) {
        *error = "setting '" + name +
                 "' is a run-time handle and cannot be set; accepted names: " + SettingOptionNames();
        return false;
    }
    // ParseValue changes the field only on success, so a refused option leaves the record as it
    // was.
    if (!ParseValue(*f, value, s)) {
        *error = "bad value '" + value + "' for setting '" + name + "': expected " + KindDescription(f->kind);
        return false;
    }
    return true;
}

std::string JsonString(const std::string& text) {
    std::string out;
    AppendJsonString(&out, text.c_str());
    return out;
}

std::string SettingsAsJson(const FilterSettings& s) {
    std::string out = "{\n";
    size_t count = sizeof kFields / sizeof kFields[0];
    // Walks the whole table, handles included, so the output also shows fields that can't be set.
    for (size_t i = 0; i < count; ++i) {
        out += "  ";
        AppendJsonString(&out, kFields[i].name);
        out += ": " + JsonValue(kFields[i], s);
        // JSON allows no comma after the last member, so the last row ends with a line break
        // alone.
        out += i + 1 < count ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

// Works on the caller's record in place, through pointers, and not on a copy. A caller that
// changes a light direction must call this afterwards, because setting a field by name stores that
// field and nothing derived from it.
void RederiveLightAngles(FilterSettings* s) {
    // DeriveLightAngles reads the record through a global block and its
    // filter record, as the dialog calls it.
    std::unique_ptr<FilterGlobals> g(new FilterGlobals());
    FilterRecord record{};
    int16 result = noErr;
    // The parameters field takes a pointer to a pointer, so the record's address needs a variable
    // of its own. That variable, the filter record and the result are all locals whose addresses
    // are handed on, so they must outlive the call below.
    char* master = (char*)s;
    record.parameters = &master;
    g->result = &result;
    g->filterRecord = &record;
    DeriveLightAngles(g.get());
}
