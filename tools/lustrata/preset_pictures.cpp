// Preset pictures: names through the module's reader, copies beside the
// preset, and the JSON of `preset show` read back.
#include "preset_pictures.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "cli_paths.h"
#include "code_page.h"
#include "colour_text.h"
#include "image_files.h"
#include "look_options.h"
#include "module_workspace.h"
#include "output_file.h"
#include "dialog/settings_loading.h"
#include "persistence/settings_file.h"
#include "persistence/settings_internal.h"
#include "platform/message_box.h"
#include "platform/remembered_store.h"
#include "user_settings.h"

namespace {

// The module asks for a missing picture with "Can't open the KIND file
// "NAME"."; with a folder that holds nothing, it asks for every name.
int CollectAskedNames(void* context, const char*, const char* const texts[3]) {
    // The context is the caller's PresetPictureNames, handed over in ReadPresetPictureNames, so it
    // must live as long as this observer is installed.
    PresetPictureNames* names = (PresetPictureNames*)context;
    const std::string text = texts != nullptr && texts[0] != nullptr ? texts[0] : "";
    // The first and the last quote bound the name, so a name that itself contains quotes comes out
    // whole.
    const size_t open = text.find('"'), close = text.rfind('"');
    if (open == std::string::npos || close <= open) return 1;
    const std::string name = text.substr(open + 1, close - open - 1);
    if (text.find(" environment file ") != std::string::npos) names->environment = name;
    if (text.find(" texture file ") != std::string::npos) names->texture = name;
    return 1;  // Cancel
}

bool Exists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while a folder of that name
    // does not.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWithBmp(const std::string& path) {
    // The length test keeps substr from starting before the string. Case is ignored, so "WOOD.BMP"
    // counts as a bitmap.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    return ext == ".bmp";
}

bool CopyOnePicture(const std::string& folder, char* field, std::string* error) {
    // A copy of the path is kept because field is overwritten at the end, and the messages and
    // comparisons still need the original.
    const std::string source = field;
    char name[kPathFieldSize];
    char prepared[kPathFieldSize + 8];
    PictureNameFromPath(field, name);
    // A converted picture is a bitmap: its own extension gives way to .bmp.
    char* dot = strrchr(name, '.');
    // "wood.png" becomes "wood", ready for the bitmap name. A dot at the very start is kept, since
    // cutting there would leave an empty name.
    if (!EndsWithBmp(source) && dot != nullptr && dot != name) *dot = '\0';
    // The settings file holds names in code page 1252, and the module opens
    // the picture under that name: a UTF-8 name is stored (and the copy
    // named) in it. Bytes that are not UTF-8 are taken as code page bytes.
    std::string stored;
    // There are three outcomes: a convertible UTF-8 name is replaced by its code page form, a
    // UTF-8 name with an unsupported character is refused, and bytes that are not UTF-8 pass
    // through unchanged.
    const bool utf8 = Utf8NameToWindows(name, &stored);
    if (!utf8 && IsUtf8(name)) {
        *error = "the picture name '" + std::string(name) +
                 "' has a character that a settings file cannot store (its names are in code page 1252); "
                 "rename the picture";
        return false;
    }
    // The result fits, because code page 1252 uses one byte for each character and conversion
    // never lengthens a name.
    if (utf8) snprintf(name, sizeof name, "%s", stored.c_str());
    if (name[0] == '\0' || !PreparePictureName(name, prepared, sizeof prepared)) {
        *error = "the picture '" + source + "' has no usable file name";
        return false;
    }
    const std::string target = folder + prepared;
    // The comparison is >= because the field also needs room for the closing NUL.
    if (target.size() >= (size_t)kPathFieldSize) {
        *error = "the picture path '" + target + "' is too long for a settings record";
        return false;
    }
    // A bitmap already at its destination is neither read nor copied; just the field is rewritten.
    if (target != source) {
        std::vector<uint8_t> bytes;
        if (EndsWithBmp(source)) {
            std::ifstream in(source, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // A source that could not be opened has its fail bit set without the end-of-file bit,
            // which is the case caught here.
            if (!in.good() && !in.eof()) {
                *error = "cannot read the picture '" + source + "'";
                return false;
            }
        } else {
            // The plug-in reads Windows bitmaps only.
            Picture picture;
            if (!LoadPicture(source, &picture, error)) return false;
            picture.alpha.clear();
            if (!EncodePicture(picture, OutputFormat::Bmp, &bytes, error)) return false;
        }
        if (Exists(target)) {
            std::ifstream in(target, std::ios::binary);
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The same bytes under the same name are accepted, so writing a preset twice works.
            // Different bytes are refused, because another preset may use that file. For a
            // converted picture the encoded bitmap is compared, not the source file.
            if (old != bytes) {
                *error = "'" + target + "' already exists and is another picture; rename '" + source + "'";
                return false;
            }
        } else {
            OutputFile file;
            // A failed commit leaves no partial picture under the target name.
            if (!file.Open(target, error) || !file.Commit(bytes, error)) return false;
        }
    }
    // The field changes only once the picture is in place, so a failure above leaves the old path.
    // Clearing it whole removes the tail of a longer old path and supplies the closing NUL.
    memset(field, 0, kPathFieldSize);
    memcpy(field, target.data(), target.size());
    return true;
}

// Four hexadecimal digits at text[*i], or -1.
long HexCode(const std::string& text, size_t i) {
    // Fewer than four characters left is a failure, so the loop needs no further bounds test.
    if (i + 4 > text.size()) return -1;
    long code = 0;
    for (size_t k = i; k < i + 4; ++k) {
        if (!isxdigit((unsigned char)text[k])) return -1;
        // Each digit shifts the earlier ones up by four bits: "00e9" gives 14 * 16 + 9 = 233.
        code = code * 16 + (isdigit((unsigned char)text[k]) ? text[k] - '0' : tolower(text[k]) - 'a' + 10);
    }
    return code;
}

// A \u escape (its digits at text[*i], a surrogate pair as one) appended in
// UTF-8. A NUL or a lone surrogate is no character of a name.
bool AppendJsonEscape(const std::string& text, size_t* i, std::string* out) {
    long code = HexCode(text, *i);
    *i += 4;
    if (code >= 0xD800 && code <= 0xDBFF && text.compare(*i, 2, "\\u") == 0) {
        const long low = HexCode(text, *i + 2);
        if (low < 0xDC00 || low > 0xDFFF) return false;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        *i += 6;
    }
    // This also catches the -1 that HexCode returns for bad digits, and a high surrogate that no
    // second escape follows.
    if (code <= 0 || (code >= 0xD800 && code <= 0xDFFF)) return false;
    // UTF-8 takes one to four bytes, by size. For 0xE9 the two-byte case gives 0xC0 | 3 = 0xC3 and
    // 0x80 | 0x29 = 0xA9.
    if (code < 0x80) {
        *out += (char)code;
    } else if (code < 0x800) {
        *out += (char)(0xC0 | code >> 6);
        *out += (char)(0x80 | (code & 63));
    } else if (code < 0x10000) {
        *out += (char)(0xE0 | code >> 12);
        *out += (char)(0x80 | (code >> 6 & 63));
        *out += (char)(0x80 | (code & 63));
    } else {
        *out += (char)(0xF0 | code >> 18);
        *out += (char)(0x80 | (code >> 12 & 63));
        *out += (char)(0x80 | (code >> 6 & 63));
        *out += (char)(0x80 | (code & 63));
    }
    return true;
}

// The last component of a picture name, as the settings-file reader takes
// it ('/' and '\\' both separate): a preset names a picture, never a path.
std::string LastComponent(const std::string& name) {
    // "textures\wood.bmp" gives "wood.bmp", and a name that ends in a separator gives an empty
    // string.
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The raw text of each top-level value of a flat JSON object (arrays and
// objects as they stand, strings unquoted).
bool SplitJsonObject(const std::string& text, std::vector<std::pair<std::string, std::string>>* items) {
    // Text before the first brace is skipped. From here i is the single cursor that both lambdas
    // and the main loop move forward.
    size_t i = text.find('{');
    if (i == std::string::npos) return false;
    ++i;
    auto skip = [&]() {
        while (i < text.size() && isspace((unsigned char)text[i])) ++i;
    };
    auto readString = [&](std::string* out) {
        if (i >= text.size() || text[i] != '"') return false;
        ++i;
        out->clear();
        while (i < text.size() && text[i] != '"') {
            // A backslash that is the last character of the text is taken literally; the loop then
            // ends and the missing closing quote is reported below.
            if (text[i] != '\\' || i + 1 >= text.size()) {
                *out += text[i++];
                continue;
            }
            // The escapes that `preset show` writes.
            const char e = text[i + 1];
            i += 2;
            if (e == 'n') {
                *out += '\n';
            } else if (e == 'r') {
                *out += '\r';
            } else if (e == 't') {
                *out += '\t';
            } else if (e == 'b') {
                *out += '\b';
            } else if (e == 'f') {
                *out += '\f';
            } else if (e == 'u') {
                if (!AppendJsonEscape(text, &i, out)) return false;
            } else {
                *out += e;
            }
        }
        if (i >= text.size()) return false;
        ++i;
        return true;
    };
    // Each pass reads one key and its value. A closing brace where a key could start ends the
    // object with success, so an empty object gives no items, and text behind the brace is not
    // looked at.
    for (;;) {
        skip();
        if (i < text.size() && text[i] == '}') return true;
        std::string key, value;
        if (!readString(&key)) return false;
        skip();
        if (i >= text.size() || text[i] != ':') return false;
        ++i;
        skip();
        if (i < text.size() && text[i] == '"') {
            if (!readString(&value)) return false;
        } else {
            // A value that is not a string is copied raw up to the comma or closing brace at its
            // own level: {"a": [1, 2], "b": 3} gives "[1, 2]" and "3". Depth keeps inner commas
            // from ending the value.
            int depth = 0;
            bool quoted = false;  // inside a string of an array or object
            while (i < text.size()) {
                const char c = text[i];
                if (quoted || c == '"') {
                    // A backslash is copied together with the character behind it, so an escaped
                    // quote does not end the string. Escapes stay undecoded, because a nested
                    // object is split by a second call that decodes them.
                    if (c == '\\' && i + 1 < text.size())
                        value += text[i++];
                    else if (c == '"')
                        quoted = !quoted;
                    value += text[i++];
                    continue;
                }
                if (c == '[' || c == '{') ++depth;
                if (c == ']' || c == '}') {
                    // A closing bracket at depth zero belongs to the enclosing object and is left
                    // for the next pass.
                    if (depth == 0) break;
                    --depth;
                }
                if (c == ',' && depth == 0) break;
                value += c;
                ++i;
            }
            while (!value.empty() && isspace((unsigned char)value.back())) value.pop_back();
        }
        items->push_back({key, value});
        skip();
        if (i < text.size() && text[i] == ',') ++i;
        // Text that runs out before the closing brace is an error, so a truncated file is not
        // taken for a complete one.
        if (i >= text.size()) return false;
    }
}

// "[1, 2, 3]" as "1,2,3".
std::string CommaList(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c != '[' && c != ']' && !isspace((unsigned char)c)) out += c;
    }
    return out;
}

}  // namespace

bool ReadPresetPictureNames(const std::string& path, PresetPictureNames* names, std::string* error) {
    FilterSettings settings;
    // An unreadable preset fails here, before the stored folder is changed. The settings also fill
    // the workspace opened below.
    if (!ReadPresetOverDefaults(path, &settings, error)) return false;
    *names = PresetPictureNames{};
    // With a folder that holds no pictures the module finds none of them and asks for each, which
    // is how the names reach CollectAskedNames.
    SetPrivateStoreValue("EnviroPath", "/nonexistent lustrata folder/");
    std::unique_ptr<ModuleWorkspace> w = OpenWorkspace(settings, true, error);
    if (!w) return false;
    // The observer goes in after the workspace has made its canvases, so messages from that step
    // are not mistaken for names in this file.
    ObservePlatformMessages(CollectAskedNames, names);
    ReadSettingsFile(w->g(), AbsolutePath(path).c_str(), true);
    // Detached straight after the read, since names belongs to the caller and later messages must
    // not write to it.
    ObservePlatformMessages(nullptr, nullptr);
    SetPrivateStoreValue("EnviroPath", nullptr);
    return true;
}

bool CopyPicturesInto(const std::string& folder, FilterSettings* s, std::string* error) {
    // An empty path means no picture and needs no copy. The texture path counts only when
    // texturePreset is 13, the same condition under which WritePresetFile expects a picture.
    if (s->environmentPath[0] != '\0' && !CopyOnePicture(folder, s->environmentPath, error)) return false;
    if (s->texturePreset == 13 && s->texturePath[0] != '\0' && !CopyOnePicture(folder, s->texturePath, error))
        return false;
    return true;
}

bool ReadPresetJson(const std::string& jsonPath, const std::vector<std::string>& pictureFolders,
                    LookOptions* look, std::string* error) {
    // Read as an image file is: a regular file only, so that a FIFO waits
    // for nothing.
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(jsonPath, &bytes, error)) return false;
    std::vector<std::pair<std::string, std::string>> items;
    if (!SplitJsonObject(std::string(bytes.begin(), bytes.end()), &items)) {
        *error = "'" + jsonPath + "' is not the JSON object that `lustrata preset show` prints";
        return false;
    }
    std::vector<std::string> sets;
    std::string environment, texture;
    for (const auto& item : items) {
        // Keys that are neither a known setting nor "pictures" are passed over, as are settings of
        // kind Path: picture names are taken from "pictures" alone.
        const UserSetting* setting = FindUserSetting(item.first);
        // Only a colour written as text is parsed here. An array such as [65535, 0, 0] falls to
        // the next branch and becomes "65535,0,0" unchanged.
        if (setting != nullptr && setting->kind == UserSettingKind::Colour && item.second.find('[') != 0) {
            // A colour as `preset show` writes it; a [R, G, B] array holds
            // the record's 16-bit channels as they stand.
            uint16_t rgb[3];
            std::string colourError;
            if (!ParseColourText(item.second, rgb, &colourError)) {
                *error = "'" + jsonPath + "': " + item.first + ": " + colourError;
                return false;
            }
            sets.push_back(item.first + "=" + std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," +
                           std::to_string(rgb[2]));
        } else if (setting != nullptr && setting->kind != UserSettingKind::Path) {
            sets.push_back(item.first + "=" + CommaList(item.second));
        } else if (item.first == "pictures") {
            std::vector<std::pair<std::string, std::string>> pictures;
            // The value is still raw JSON, so the same splitter works on it and decodes the names'
            // escapes now.
            if (!SplitJsonObject(item.second, &pictures)) {
                *error =
                    "'" + jsonPath +
                    "': \"pictures\" is not an object of picture names, or one of its strings is damaged "
                    "(an escape that is no character, or no closing quote)";
                return false;
            }
            for (const auto& p : pictures) {
                if (p.first == "environment") environment = LastComponent(p.second);
                if (p.first == "texture") texture = LastComponent(p.second);
                // An empty string means no picture and is allowed. A name such as ".." or
                // "folder/" is refused, because its last component is empty or made of dots only.
                if ((p.first == "environment" || p.first == "texture") && !p.second.empty() &&
                    LastComponent(p.second).find_first_not_of('.') == std::string::npos) {
                    *error = "'" + jsonPath + "': \"pictures\": \"" + p.first + "\" names no picture";
                    return false;
                }
            }
        }
    }
    // A file with nothing but pictures, or only unknown keys, is refused too.
    if (sets.empty()) {
        *error = "'" + jsonPath + "' holds no settings";
        return false;
    }
    // A file's values, as a preset brings them: unchecked.
    look->baseSets = sets;
    // Looping over the two variables' addresses lets one body serve both, and the address later
    // tells which field of the look to fill.
    for (std::string* name : {&environment, &texture}) {
        if (name->empty()) continue;
        std::string stored;
        if (!Utf8NameToWindows(*name, &stored)) {
            *error = "'" + jsonPath + "' names the picture '" + *name +
                     "', which a settings file cannot store (its names are in code page 1252); rename it";
            return false;
        }
        // A copy beside a preset is named in the code page, as stored.
        std::string found;
        for (const std::string& folder : pictureFolders) {
            for (const std::string& spelling : {*name, stored}) {
                // The first match wins, so the order of pictureFolders is their precedence, and
                // within a folder the UTF-8 spelling comes before the stored one. Folder and name
                // are simply joined, so each folder must end in '/'; an empty folder is skipped.
                if (found.empty() && !folder.empty() && Exists(folder + spelling)) found = folder + spelling;
            }
        }
        if (found.empty()) {
            *error = "'" + jsonPath + "' names the picture '" + *name +
                     "', which is in no pictures folder; give it with --environment or --texture, or the "
                     "folder with --pictures DIR";
            return false;
        }
        std::string& field = name == &environment ? look->environment : look->texture;
        // A picture that the look already names takes precedence over the one from the file.
        if (field.empty()) field = found;
    }
    return true;
}
