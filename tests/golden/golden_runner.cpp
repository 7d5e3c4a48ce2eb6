/*
 * Renders one golden case through a module's entry point. The pictures are remembered first,
 * because the module looks them up during the run; then settings, image and mask are made and a
 * fresh host session runs the filter.
 */
#include "golden_runner.h"

#include <string.h>

#include <string>

#include "shading/light_angles.h"
#include "core/globals.h"

void MakeGoldenSettings(const GoldenCase& c, FilterSettings* s) {
    // The settings go to the host as raw bytes, so padding is zeroed too.
    memset(s, 0, sizeof *s);
    SetDefaultSettings(s);
    c.adjust(s);
    // DeriveLightAngles reaches the settings through the globals and the record's handle, so a
    // minimal set is built on the stack.
    FilterRecord record{};
    char* master = (char*)s;
    record.parameters = &master;
    FilterGlobals g{};
    int16 result = 0;
    g.result = &result;
    g.filterRecord = &record;
    DeriveLightAngles(&g);
}

namespace {

void RememberPicture(RememberPictureProc remember, const char* valueName, const char* folder,
                     const char* file) {
    // Null is passed on, so a case does not silently inherit the previous one's picture.
    if (file == nullptr) {
        remember(valueName, nullptr);
        return;
    }
    std::string path = std::string(folder) + file;
    remember(valueName, path.c_str());
}

}  // namespace

int16 RenderGoldenCase(EntryPointProc entry, const GoldenCase& c, const char* pictureFolder,
                       RememberPictureProc remember, HostImage* out) {
    RememberPicture(remember, "ChromeFile", pictureFolder, c.environmentPicture);
    RememberPicture(remember, "TextureFile", pictureFolder, c.texturePicture);
    FilterSettings settings;
    MakeGoldenSettings(c, &settings);
    HostImage in = MakeGoldenImage(c);
    std::vector<uint8> mask = MakeGoldenMask(c);
    HostOptions options;
    options.mask = mask.empty() ? nullptr : mask.data();
    options.autoMask = false;  // the module's own output is what must match
    HostSession* session = NewHostSession(entry);
    SetHostParameters(session, &settings, (int32)sizeof settings);
    int16 result = RunHostFilter(session, in, options, out);
    DeleteHostSession(session);
    return result;
}
