// lustrata: the command-line host of the filter module. Parses the command
// line and hands each subcommand to its own file.
#include <limits.h>
#include <stdio.h>

#include <new>

#include <CLI/CLI.hpp>

#include "canvas_commands.h"
#include "cli_errors.h"
#include "converted_pictures.h"
#include "demo_command.h"
#include "heightmap_command.h"
#include "filter/entry.h"
#include "image_files.h"
#include "look_options.h"
#include "looks_command.h"
#include "manual_options.h"
#include "output_file.h"
#include "preset_commands.h"
#include "render_command.h"
#include "seed_option.h"
#include "settings_command.h"
#include "user_settings.h"

namespace {

// The module's about box: selector 0 with an about record.
int RunAboutCommand() {
    AboutRecord about{};
    intptr_t data = 0;
    // Starts as success, so the command fails only if the module stores an error here. The about
    // record is zeroed first so that the module reads no stray values from it.
    int16 result = noErr;
    ENTRYPOINT(filterSelectorAbout, &about, &data, &result);
    return result == noErr ? kExitOk : kExitFailure;
}

// These help texts are constants because several commands share them; the environment and texture
// commands use this one without going through AddLookOptions.
const char* const kSetHelp =
    "Set a setting, NAME=VALUE (repeatable; `lustrata settings` lists them with their ranges). Choices "
    "(shape, texturePreset, blendMode, ...) by number or name, colours as #RRGGBB or R,G,B (0..255; "
    "16bit:R,G,B for the exact record), light directions as x,y,z";
const char* const kSetRawHelp =
    "Expert: set any field of the settings record, NAME=VALUE, unchecked (internal fields included)";
const char* const kSeedHelp =
    "Fix the module's clock, which seeds the procedural textures, at N seconds (default 1, so that "
    "renders repeat), or 'clock' for the running clock as in an editor";
const char* const kMaskHelp =
    "Selection: a greyscale FILE of the image's size (0 unselected, 255 selected), 'alpha' for the "
    "input's alpha, or 'none' for the whole image. Default: the input's alpha when it has one, else the "
    "whole image, with a note that says so";

const char* const kInputHelp =
    "Input picture: PNG, JPEG, TIFF, WebP, BMP, TGA or PNM (binary), or - for standard input";
const char* const kOutputHelp =
    "Output picture: .png, .jpg/.jpeg, .tif/.tiff, .webp, .bmp or .tga, or - for standard output with "
    "--format";

const char* const kLookHelp =
    "Start from a shipped look by name (`lustrata looks`), in any case, spaces or hyphens. The looks are "
    "designed on strokes about 40 pixels wide: the bevel is scaled with the selection's thickness, up to "
    "the widest (150 pixels), unless --set radius gives one";
const char* const kPresetHelp =
    "Start from a settings file (.q9q), its pictures looked up in the \"environments and textures\" folder";
const char* const kPicturesHelp =
    "The \"environments and textures\" folder in which a preset's pictures are looked up (default: the "
    "one the preset's own path runs through)";

// The options that give a look: preset, pictures, --set. Pictures only for
// the commands that take them.
void AddLookOptions(CLI::App* command, LookOptions* look, bool pictures, bool preset) {
    // Options left out here keep their members empty, and the parser then rejects them for that
    // command as unknown.
    if (preset) {
        command->add_option("--look", look->look, kLookHelp)->type_name("NAME");
        command->add_option("--preset", look->preset, kPresetHelp)->type_name("FILE");
        command->add_option("--pictures", look->pictures, kPicturesHelp)->type_name("DIR");
    }
    if (pictures) {
        command
            ->add_option("--environment", look->environment,
                         "Environment picture FILE, in any input format (converted to a Windows bitmap when "
                         "the module "
                         "cannot read it)")
            ->type_name("FILE");
        command
            ->add_option("--texture", look->texture,
                         "Texture picture FILE, in any input format; sets texturePreset 13")
            ->type_name("FILE");
    }
    // A vector option would otherwise take the words after it as further values. With extra
    // arguments off, `--set radius=20 out.png` takes one value and leaves out.png as a file name;
    // more settings need --set again.
    command->add_option("--set", look->sets, kSetHelp)->allow_extra_args(false)->type_name("NAME=VALUE");
    command->add_option("--set-raw", look->rawSets, kSetRawHelp)
        ->allow_extra_args(false)
        ->type_name("NAME=VALUE");
}

// get_subcommand reports an unknown name by throwing, so the exception is the ordinary "no" answer
// here and must not escape to the caller.
bool IsCommand(const CLI::App& app, const std::string& name) {
    try {
        return app.get_subcommand(name) != nullptr;
    } catch (const CLI::OptionNotFound&) {
        return false;
    }
}

}  // namespace

// Runs in a fixed order: declare every command and option, answer the manual switch, refuse an
// unknown command word, parse, check the values given, prepare the clock and the picture store,
// then dispatch to one command. The parser writes into the local variables bound to the options,
// so these must stay alive until parsing is over. Each path returns an exit code rather than
// ending the process, which lets main clean up.
static int RunProgram(int argc, char** argv) {
    CLI::App app{"Lustrata: turns the selected area of an image into a bevelled, lit, reflective surface.",
                 "lustrata"};
    app.set_version_flag("--version", "Lustrata 4.0");
    // Exactly one command is required. The single seed variable and the last line of this function
    // both rely on it.
    app.require_subcommand(1);

    app.add_subcommand("about", "Show the module's about text");
    // Shared by each command that has --seed, since only one command can be parsed in a run. It
    // stays empty when the option is absent or the command has none, and ApplySeedOption receives
    // it in that state too.
    std::string seed;

    bool settingsJson = false;
    CLI::App* settingsCmd =
        app.add_subcommand("settings", "List every setting: meaning, range, default and choices");
    settingsCmd->add_flag("--json", settingsJson, "As JSON");

    bool looksJson = false, writeLookPresets = false;
    CLI::App* looksCmd = app.add_subcommand("looks", "List the looks that ship (use one with --look NAME)");
    looksCmd->add_flag("--json", looksJson, "As JSON");
    // The project's generator: kept out of the help.
    looksCmd->add_flag("--write-presets", writeLookPresets, "")->group("");

    RenderFileOptions render;
    BatchOptions batch;
    CLI::App* renderCmd = app.add_subcommand(
        "render", "Apply the filter to an image file (INPUT OUTPUT), or to several into --output-dir");
    // One positional list serves both forms: two names meaning input and output, or inputs alone
    // with --output-dir. The parser does not tell them apart; the whole list goes to
    // RunRenderCommand in batch.
    renderCmd->add_option(
        "FILES", batch.files,
        "INPUT OUTPUT, or with --output-dir the inputs. " + std::string(kInputHelp) + "; " + kOutputHelp);
    // The option's pointer is kept so that --name can depend on it below.
    CLI::Option* outputDirOption =
        renderCmd
            ->add_option(
                "--output-dir", batch.outputDir,
                "Render every input into this folder (made when missing). An existing output is replaced, "
                "but never an input: a render that would write over one of its inputs, or two inputs to one "
                "name, is refused before anything is rendered")
            ->type_name("DIR");
    CLI::Option* inputsFromOption =
        renderCmd
            ->add_option("--inputs-from", batch.inputsFrom,
                         "Render the inputs listed in FILE (- for standard input) too, one path a line; "
                         "empty lines are skipped. Needs --output-dir")
            ->type_name("FILE|-");
    // The separator matters only for a list, so --null without --inputs-from is refused by the
    // parser as a usage error.
    renderCmd
        ->add_flag("-0,--null", batch.nulSeparated,
                   "The --inputs-from list is NUL-separated, as find -print0 writes it")
        ->needs(inputsFromOption);
    renderCmd->add_flag("--json-lines", batch.jsonLines,
                        "Print one JSON line on standard output as each input ends: input, output, status "
                        "(ok or failed, with error), seconds");
    // Zero and negative counts are refused while parsing. The empty description keeps the range,
    // with its huge upper end, out of the help text.
    renderCmd->add_option("--jobs", batch.jobs, "Renders at once (default: one per core)")
        ->check(CLI::Range(1, INT_MAX).description(""))
        ->type_name("N");
    renderCmd
        ->add_option("--name", batch.namePattern,
                     "Output name in --output-dir: {stem}, {name}, {ext} replaced (default {stem}.png)")
        ->type_name("PATTERN")
        ->needs(outputDirOption);
    renderCmd->add_option("--mask", render.mask, kMaskHelp)->type_name("FILE|alpha|none");
    renderCmd
        ->add_option("--rect", render.rect, "Filter rectangle LEFT,TOP,RIGHT,BOTTOM (default: whole image)")
        ->type_name("L,T,R,B");
    // The switch is negative but the field is positive, so a function clears it. It runs only when
    // the switch is given; otherwise autoMask keeps its initial value.
    renderCmd->add_flag_function(
        "--no-automask", [&render](int64_t) { render.autoMask = false; },
        "Do not mask the output by the selection");
    AddLookOptions(renderCmd, &render.look, true, true);
    renderCmd->add_option("--seed", seed, kSeedHelp)->type_name("N|clock");
    renderCmd->add_flag("--quiet", render.quiet, "No progress bar");
    AddOutputOptions(renderCmd, &render.write, true);

    HeightmapCommandOptions heightmap;
    CLI::App* heightCmd = app.add_subcommand(
        "heightmap", "Write the bevelled surface's height field as a 16-bit grey PNG, white high");
    heightCmd->add_option("INPUT", heightmap.input, kInputHelp)->required();
    heightCmd
        ->add_option("OUTPUT", heightmap.output,
                     "Output .png (or - for standard output): the image's size, white high; see --raw")
        ->required();
    AddOutputOptions(heightCmd, &heightmap.write, false);
    // --raw and --normalize act on the same field, one clearing it and the other setting it. With
    // neither, the initial value in HeightmapCommandOptions decides.
    heightCmd->add_flag_function(
        "--raw", [&heightmap](int64_t) { heightmap.normalize = false; },
        "The module's cells as they are: (W + 2) x (H + 2) samples, each cell + 32768 (lower is higher)");
    heightCmd->add_flag("--normalize", heightmap.normalize,
                        "The image's own size, the heights stretched to 0..65535, white high (the default)");
    heightCmd->add_option("--mask", heightmap.mask, kMaskHelp)->type_name("FILE|alpha|none");
    // Pictures are off for this command, so --environment and --texture are not offered, while
    // --look and --preset still are.
    AddLookOptions(heightCmd, &heightmap.look, false, true);
    heightCmd->add_option("--seed", seed, kSeedHelp)->type_name("N|clock");

    DemoCommandOptions demo;
    CLI::App* demoCmd = app.add_subcommand("demo", "Render a built-in sample with the default look");
    demoCmd->add_option("OUTPUT", demo.output, "Output picture (default lustrata-demo.png)");
    demoCmd
        ->add_option("--size", demo.size,
                     "Size of the sample WIDTHxHEIGHT, each side 16..4096 (default 720x240)")
        ->type_name("WxH");
    AddLookOptions(demoCmd, &demo.look, true, true);
    demoCmd->add_option("--seed", seed, kSeedHelp)->type_name("N|clock");
    demoCmd->add_flag("--quiet", demo.quiet, "No progress bar");
    AddOutputOptions(demoCmd, &demo.write, true);

    CanvasCommandOptions environment;
    CLI::App* environmentCmd = app.add_subcommand(
        "environment", "Write the 128 x 128 environment canvas (the picture and its reduced copies) as PNG");
    environmentCmd->add_option("OUTPUT", environment.output, "Output .png")->required();
    environmentCmd
        ->add_option("--environment", environment.look.environment,
                     "Environment picture FILE (default: the built-in landscape)")
        ->type_name("FILE");
    // Added by hand instead of through AddLookOptions, which keeps --set-raw out; this command and
    // texture also take no --look or --preset, so their canvases start from the defaults.
    environmentCmd->add_option("--set", environment.look.sets, kSetHelp)
        ->allow_extra_args(false)
        ->type_name("NAME=VALUE");

    CanvasCommandOptions texture;
    CLI::App* textureCmd = app.add_subcommand("texture", "Write the 256 x 256 texture canvas as PNG");
    textureCmd->add_option("OUTPUT", texture.output, "Output .png")->required();
    textureCmd->add_option("--texture", texture.look.texture, "Texture picture FILE; sets texturePreset 13")
        ->type_name("FILE");
    textureCmd->add_option("--set", texture.look.sets, kSetHelp)
        ->allow_extra_args(false)
        ->type_name("NAME=VALUE");
    textureCmd->add_option("--seed", seed, kSeedHelp)->type_name("N|clock");

    CLI::App* presetCmd = app.add_subcommand("preset", "Show or write a settings file (.q9q)");
    // The count applies at this level too: `lustrata preset` alone is a usage error, and after
    // parsing exactly one of show and write has been chosen.
    presetCmd->require_subcommand(1);
    std::string showPath;
    CLI::App* showCmd = presetCmd->add_subcommand(
        "show", "Print the settings that reading FILE over the defaults gives, as JSON");
    showCmd->add_option("FILE", showPath, "Settings file")->required();
    bool showAll = false;
    showCmd->add_flag("--all", showAll, "Every field of the settings record, internal state included");
    std::string writePath;
    LookOptions writeLook;
    CLI::App* writeCmd = presetCmd->add_subcommand("write", "Write a settings file (version 31) of a look");
    writeCmd->add_option("FILE", writePath, "Settings file to write")->required();
    AddLookOptions(writeCmd, &writeLook, true, true);
    std::string writeFrom;
    // Kept apart from writeLook, as the JSON file is not a look option. RunPresetWriteCommand gets
    // both.
    writeCmd
        ->add_option("--from", writeFrom,
                     "Start from the JSON that `preset show` printed (its settings and pictures)")
        ->type_name("FILE.json");

    // Only the program's own help carries the limits and the settings'
    // names; each command's help shows its own options.
    app.footer(std::string(ImageLimitsText()) + ".\n\nSettings for --set: " + UserSettingNames() +
               " (`lustrata settings` explains them)");
    // The filter accepts everything, which returns all the commands declared on app. Called
    // without a filter, get_subcommands gives only the parsed ones, and nothing has been parsed
    // yet.
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) sub->footer("");

    // The manual page's OPTIONS section, from this table (for
    // scripts/make-manual.sh; kept out of the help).
    if (argc == 2 && std::string(argv[1]) == "--manual-options") {
        // Must come after the last option is declared, because ManualOptions reads them from app,
        // and before parsing, because the parser does not know this switch. It counts only as the
        // sole argument.
        fputs(ManualOptions(app).c_str(), stdout);
        return kExitOk;
    }
    // A word that is no command would otherwise be reported as a missing one.
    if (argc > 1 && argv[1][0] != '-' && !IsCommand(app, argv[1])) {
        // The names in this message are typed by hand: a command added above has to be added here
        // as well.
        ReportError(
            std::string("unknown command '") + argv[1] +
            "'; commands: about, settings, looks, render, heightmap, demo, environment, texture, preset");
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // CLI::Success derives from CLI::ParseError, so it must be caught first; in the other
        // order, asking for help would be reported as an error. app.exit prints the text asked for
        // and gives the exit code.
        return app.exit(e);  // --help, --version
    } catch (const CLI::ParseError& e) {
        ReportError(std::string(e.what()) + " (see lustrata --help)");
        return kExitUsage;  // usage error
    }

    // What the command line gives is checked before any file is read: a
    // fault in it is a usage error.
    std::string usageError;
    // The chain stops at the first fault, so usageError holds that one message. The looks of
    // commands that were not chosen are still in their initial state and are checked along with
    // the chosen one. Output options are checked only for the command that was parsed.
    const bool usable =
        CheckLookOptions(render.look, &usageError) && CheckLookOptions(heightmap.look, &usageError) &&
        CheckLookOptions(demo.look, &usageError) && CheckLookOptions(environment.look, &usageError) &&
        CheckLookOptions(texture.look, &usageError) && CheckLookOptions(writeLook, &usageError) &&
        (!renderCmd->parsed() || CheckOutputOptions(render.write, &usageError)) &&
        (!demoCmd->parsed() || CheckOutputOptions(demo.write, &usageError));
    if (!usable) {
        ReportError(usageError);
        return kExitUsage;
    }
    // about, settings and the plain looks list return before the clock, the interrupt handler and
    // the picture store are set up, since they render nothing. `looks --write-presets` does not
    // return here: it goes on, because writing presets needs that setup.
    if (app.got_subcommand("about")) return RunAboutCommand();
    if (settingsCmd->parsed()) return RunSettingsCommand(settingsJson);
    if (looksCmd->parsed() && !writeLookPresets) return RunLooksCommand(looksJson);
    std::string seedError;
    // A bad seed value is a usage error like those above, and it is found before any file is read.
    if (!ApplySeedOption(seed, &seedError)) {
        ReportError(seedError);
        return kExitUsage;
    }
    InstallInterruptHandler();
    // Every command keeps its remembered paths to itself: nothing an earlier
    // interactive run remembered reaches it, and nothing it does is kept.
    UsePrivatePictureStore();
    // The clock is fixed above, before any look is read: reading a preset
    // regenerates its texture from the module's generator.
    if (looksCmd->parsed()) return RunWriteLookPresets();
    if (renderCmd->parsed()) return RunRenderCommand(batch, render);
    if (heightCmd->parsed()) return RunHeightmapCommand(heightmap);
    if (environmentCmd->parsed()) return RunEnvironmentCommand(environment);
    if (textureCmd->parsed()) return RunTextureCommand(texture);
    // Tests the inner commands, not presetCmd, since it is show or write that decides which
    // function runs.
    if (showCmd->parsed()) return RunPresetShowCommand(showPath, showAll);
    if (writeCmd->parsed()) return RunPresetWriteCommand(writePath, writeLook, writeFrom);
    // No test is needed: one command is certain to have been parsed, and demo is the only one
    // left. A new command needs its own line above this one, or it would render the demo.
    return RunDemoCommand(demo);
}

// Memory refused anywhere is one clear error; the output files' destructors
// remove what they had begun as the stack unwinds.
int main(int argc, char** argv) {
    // This is the code returned when memory runs out, because the assignment below is then never
    // reached.
    int code = kExitFailure;
    try {
        code = RunProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        ReportError("out of memory; no output written");
    }
    // Stands after the try block so that it runs both after a normal return and after running out
    // of memory. A command that called exit() itself would skip it.
    RemoveConvertedPictures();
    return code;
}
