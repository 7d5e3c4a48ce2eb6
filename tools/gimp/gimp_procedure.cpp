// The GIMP 2.10 procedure: registration with one parameter per setting of
// the command line's settings table, and the run in its three modes.
#include <libgimp/gimp.h>
#include <libgimp/gimpui.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gimp_dialog.h"
#include "gimp_pixels.h"
#include "look_fit.h"
#include "look_options.h"
#include "plugin_render.h"
#include "plugin_settings.h"

namespace {

// Registers the filter with GIMP's procedure database and runs it when called. Parameters lists
// the arguments from the shared settings table and ArgumentsFromParameters reads them back by
// position, so both depend on one order: run mode, image and drawable, the table's settings, then
// look, preset and seed. Run takes the settings from the arguments, the last values or the dialog,
// according to the run mode, and hands them to RenderTarget, which reads the layer, renders it and
// writes it back. RunProcedure turns the outcome into GIMP's return values.
const char kProcedure[] = "plug-in-lustrata";
// The parameters before the settings: run mode, image, drawable.
enum { kFirstSetting = 3 };

// help[i] holds the text for defs[i]. The definitions point into these strings, so the list must
// outlive the call that registers them.
struct ParameterList {
    std::vector<GimpParamDef> defs;
    std::vector<std::string> help;  // kept alive while registering
};

// The name is stored as a pointer, not copied, so it must outlive the list. The description stays
// null until Parameters has added the last entry.
void AddParameter(ParameterList* list, GimpPDBArgType type, const char* name, const std::string& help) {
    list->help.push_back(help);
    list->defs.push_back(GimpParamDef{type, (gchar*)name, nullptr});
}

ParameterList Parameters() {
    ParameterList list;
    list.help.reserve(64);
    AddParameter(&list, GIMP_PDB_INT32, "run-mode",
                 "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }");
    AddParameter(&list, GIMP_PDB_IMAGE, "image", "Input image");
    AddParameter(&list, GIMP_PDB_DRAWABLE, "drawable", "Input drawable");
    int count = 0;
    const UserSetting* table = UserSettings(&count);
    for (int i = 0; i < count; ++i) {
        const UserSetting& u = table[i];
        // Directions and paths both travel as strings. ArgumentsFromParameters chooses the union
        // member by the same kinds, so a change here needs the same change there.
        const GimpPDBArgType type = u.kind == UserSettingKind::Integer  ? GIMP_PDB_INT32
                                    : u.kind == UserSettingKind::Colour ? GIMP_PDB_COLOR
                                                                        : GIMP_PDB_STRING;
        AddParameter(&list, type, u.name, ParameterHelp(u));
    }
    AddParameter(&list, GIMP_PDB_STRING, "look",
                 "a shipped look's name (as `lustrata looks` lists them) to start from, or \"\"");
    AddParameter(&list, GIMP_PDB_STRING, "preset", "a .q9q settings file to start from, or \"\"");
    AddParameter(&list, GIMP_PDB_INT32, "seed",
                 "the module's clock, which seeds the procedural textures (1 as the command line; -1 the "
                 "running clock)");
    // The descriptions are linked only now because a push_back that grows the vector moves the
    // strings, and a short string keeps its characters inside itself, so an earlier c_str() could
    // dangle.
    for (size_t i = 0; i < list.defs.size(); ++i) list.defs[i].description = (gchar*)list.help[i].c_str();
    return list;
}

void Query() {
    ParameterList list = Parameters();
    gimp_install_procedure(
        kProcedure, "Turn the selection into a bevelled, lit, reflective surface",
        "Lustrata raises a bevel from the selection's edge, shades it with two coloured lights, reflects "
        "an environment picture and blends the surface with the layer. Every setting of `lustrata "
        "settings` is a parameter; a setting left at its default keeps the value of the look or preset "
        "given, if any. Without a selection a layer's alpha serves as the selection.",
        "Lustrata", "Lustrata", "2026", "_Lustrata...", "RGB*, GRAY*", GIMP_PLUGIN, (gint)list.defs.size(), 0,
        list.defs.data(), nullptr);
    gimp_plugin_menu_register(kProcedure, "<Image>/Filters/Light and Shadow");
}

// Maps 0..1 to 0..65535, rounding to nearest and clamping the rest: 0.5 gives 32767.5 + 0.5 =
// 32768, and 1.0 gives 65535.5, which is clamped to 65535.
uint16_t ColourComponent(gdouble v) {
    const double scaled = v * 65535.0 + 0.5;
    return (uint16_t)(scaled < 0 ? 0 : scaled > 65535 ? 65535 : scaled);
}

bool ArgumentsFromParameters(gint count, const GimpParam* param, PlugInArguments* args, std::string* error) {
    int settings = 0;
    const UserSetting* table = UserSettings(&settings);
    // The last 3 stands for look, preset and seed. With 20 settings the count must be 26: the
    // settings sit at 3..22 and the extras at 23..25. Checking first keeps the reads below inside
    // the array.
    if (count != kFirstSetting + settings + 3) {
        *error = std::string(kProcedure) + " takes " + std::to_string(kFirstSetting + settings + 3) +
                 " arguments, not " + std::to_string(count);
        return false;
    }
    args->values.assign((size_t)settings, PlugInValue());
    for (int i = 0; i < settings; ++i) {
        const GimpParam& p = param[kFirstSetting + i];
        PlugInValue& v = args->values[(size_t)i];
        if (table[i].kind == UserSettingKind::Integer) {
            v.number = p.data.d_int32;
        } else if (table[i].kind == UserSettingKind::Colour) {
            v.colour[0] = ColourComponent(p.data.d_color.r);
            v.colour[1] = ColourComponent(p.data.d_color.g);
            v.colour[2] = ColourComponent(p.data.d_color.b);
        } else {
            // A null string becomes an empty one, which SameValue treats as unchanged, so the
            // look's or preset's value stays.
            v.text = p.data.d_string != nullptr ? p.data.d_string : "";
        }
    }
    const GimpParam* extra = param + kFirstSetting + settings;
    args->look = extra[0].data.d_string != nullptr ? extra[0].data.d_string : "";
    args->preset = extra[1].data.d_string != nullptr ? extra[1].data.d_string : "";
    args->seed = extra[2].data.d_int32;
    return true;
}

// Renders the target with the settings and writes it back as one undo step.
// A look given as a parameter fits its bevel to the selection as `--look` does.
bool RenderTarget(const DrawableTarget& target, FilterSettings s, const LookOptions* look,
                  std::string* error) {
    LayerPixels layer;
    std::vector<uint8_t> mask;
    bool blendByMask = true;
    gimp_progress_init("Lustrata");
    // The whole layer is read and rendered even when the selection covers a part of it;
    // WriteTarget then copies out just the target's rectangle.
    ReadTarget(target, &layer, &mask, &blendByMask);
    // The fit needs the mask, so it follows ReadTarget. It changes this function's own copy of the
    // settings, not the caller's.
    if (look != nullptr) FitLookToSelection(*look, mask, layer.width, layer.height, &s);
    int shown = -1;
    auto progress = [&](double fraction) {
        const int percent = (int)(fraction * 100.0);
        // GIMP is told only when the whole percentage changes: after 0.501 a fraction of 0.509 is
        // still 50 and is skipped, which spares a call to GIMP for every small step.
        if (percent == shown) return;
        shown = percent;
        gimp_progress_update(fraction);
    };
    // A failed render returns before WriteTarget, so the drawable keeps its pixels.
    if (!RenderLayer(&layer, s, mask, blendByMask, progress, error)) return false;
    gimp_progress_update(1.0);
    WriteTarget(target, layer);
    return true;
}

// The looks installed beside the plug-in serve unless LUSTRATA_LOOKS names
// other ones.
void FindInstalledLooks() {
    const char* given = getenv("LUSTRATA_LOOKS");
    if (given != nullptr && given[0] != '\0') return;
    char self[4096];
    // readlink adds no terminator, so one byte is held back for the zero written below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return;
    self[n] = '\0';
    std::string folder(self);
    folder = folder.substr(0, folder.find_last_of('/')) + "/environments and textures";
    struct stat st;
    // The overwrite flag is needed because the variable may exist but be empty, a case the test
    // above lets through.
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) setenv("LUSTRATA_LOOKS", folder.c_str(), 1);
}

// The target is checked before any settings are read, so an unsuitable layer fails before the
// dialog opens. Bad arguments give a calling error and later failures an execution error; a
// cancelled dialog leaves *error empty, so no message follows.
GimpPDBStatusType Run(const gchar*, gint count, const GimpParam* param, std::string* error) {
    gegl_init(nullptr, nullptr);
    UsePrivatePictureStore();
    FindInstalledLooks();
    const GimpRunMode mode = (GimpRunMode)param[0].data.d_int32;
    const gint32 image = param[1].data.d_image;
    const gint32 drawable = param[2].data.d_drawable;
    DrawableTarget target;
    if (!FindTarget(image, drawable, &target, error)) return GIMP_PDB_EXECUTION_ERROR;

    FilterSettings s{};
    long seed = kPlugInDefaultSeed;
    LookOptions look;
    if (mode == GIMP_RUN_NONINTERACTIVE) {
        PlugInArguments args;
        if (!ArgumentsFromParameters(count, param, &args, error)) return GIMP_PDB_CALLING_ERROR;
        if (!ApplyPlugInSeed(args.seed, error)) return GIMP_PDB_CALLING_ERROR;
        if (!BuildPlugInSettings(args, &s, &look, error)) return GIMP_PDB_CALLING_ERROR;
    } else {
        // The last values of this session, else the module's cached settings.
        PlugInLastValues last{};
        // The size is compared first because gimp_get_data copies as many bytes as were stored,
        // which must fit the structure exactly.
        const bool have =
            gimp_get_data_size(kProcedure) == (gint)sizeof last && gimp_get_data(kProcedure, &last);
        s = StartingSettings(have ? &last : nullptr);
        if (have) seed = last.seed;
        if (!ApplyPlugInSeed(seed, error)) return GIMP_PDB_EXECUTION_ERROR;
        if (mode == GIMP_RUN_INTERACTIVE) {
            gimp_ui_init("lustrata", TRUE);
            if (!RunLustrataDialog(target, &s)) return GIMP_PDB_CANCEL;
        }
    }
    gimp_image_undo_group_start(image);
    // Only a scripted run passes a look to be fitted; in the other modes the settings are used as
    // they stand. The undo group is closed before the result is tested, so a failure cannot leave
    // it open.
    const bool rendered = RenderTarget(target, s, mode == GIMP_RUN_NONINTERACTIVE ? &look : nullptr, error);
    gimp_image_undo_group_end(image);
    if (!rendered) return GIMP_PDB_EXECUTION_ERROR;
    // Cancelled and failed runs have returned by now, so only confirmed settings that rendered are
    // remembered. A repeat with the last values stores nothing new.
    if (mode == GIMP_RUN_INTERACTIVE) {
        // The confirmed settings, kept as plug-in data and as the module's
        // cached settings file, so that both give the same next run.
        PlugInLastValues last{};
        last.tag = kLastValuesTag;
        last.size = sizeof(FilterSettings);
        last.seed = seed;
        last.settings = StorableSettings(s);
        gimp_set_data(kProcedure, &last, sizeof last);
        WriteCachedSettings(s);
    }
    if (mode != GIMP_RUN_NONINTERACTIVE) gimp_displays_flush();
    return GIMP_PDB_SUCCESS;
}

void RunProcedure(const gchar* name, gint count, const GimpParam* param, gint* returnCount,
                  GimpParam** returnValues) {
    // GIMP reads the returned array after this function has ended, and values[1] points into the
    // error string, so both are static. The string therefore has to be cleared on each call.
    static GimpParam values[2];
    static std::string error;
    error.clear();
    const GimpPDBStatusType status = Run(name, count, param, &error);
    values[0].type = GIMP_PDB_STATUS;
    values[0].data.d_status = status;
    *returnCount = 1;
    *returnValues = values;
    if (status != GIMP_PDB_SUCCESS && !error.empty()) {
        if ((GimpRunMode)param[0].data.d_int32 == GIMP_RUN_INTERACTIVE) g_message("%s", error.c_str());
        values[1].type = GIMP_PDB_STRING;
        values[1].data.d_string = (gchar*)error.c_str();
        *returnCount = 2;
    }
}

}  // namespace

const GimpPlugInInfo PLUG_IN_INFO = {nullptr, nullptr, Query, RunProcedure};

// libgimp's macro supplies main, which hands PLUG_IN_INFO to the library; that calls Query to
// register or RunProcedure to run.
MAIN()
