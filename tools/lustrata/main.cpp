// lustrata: the command-line host of the filter module. Parses the command
// line and hands each subcommand to its own file.
#include <stdio.h>

#include <CLI/CLI.hpp>

#include "demo.h"
#include "heightmap.h"
#include "host/entry.h"
#include "output_file.h"
#include "render_command.h"
#include "settings_options.h"

namespace {

// The module's about box: selector 0 with an about record.
int RunAboutCommand() {
    AboutRecord about{};
    intptr_t data = 0;
    int16 result = noErr;
    ENTRYPOINT(filterSelectorAbout, &about, &data, &result);
    return result == noErr ? kExitOk : kExitFailure;
}

const char* const kSetHelp =
    "Set a field of the settings record, NAME=VALUE (repeatable). Integers as numbers, colours as "
    "R,G,B channels 0..65535, light directions as x,y,z, paths as text";
const char* const kMaskHelp =
    "Selection: a greyscale FILE of the image's size (0 unselected, 255 selected), 'alpha' for the "
    "input's alpha, or 'none'. Default: the input's alpha when it has one, else everything";

bool IsCommand(const CLI::App& app, const std::string& name) {
    try {
        return app.get_subcommand(name) != nullptr;
    } catch (const CLI::OptionNotFound&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Lustrata: turns the selected area of an image into a bevelled, lit, reflective surface.",
                 "lustrata"};
    app.set_version_flag("--version", "Lustrata 4.0");
    app.require_subcommand(1);
    app.footer("Settings names for --set: " + SettingOptionNames());

    app.add_subcommand("about", "Show the module's about text");

    RenderCommandOptions render;
    CLI::App* renderCmd = app.add_subcommand("render", "Apply the filter to an image file");
    renderCmd->add_option("INPUT", render.input, "Input picture (PNG, JPEG, BMP, TGA, PNM)")->required();
    renderCmd->add_option("OUTPUT", render.output, "Output picture (.png, .bmp, .tga, .jpg)")->required();
    renderCmd->add_option("--mask", render.mask, kMaskHelp);
    renderCmd->add_option("--rect", render.rect,
                          "Filter rectangle LEFT,TOP,RIGHT,BOTTOM (default: whole image)");
    renderCmd->add_flag("!--no-automask", render.autoMask, "Do not mask the output by the selection");
    renderCmd->add_option("--set", render.sets, kSetHelp)->allow_extra_args(false);
    CLI::Option* renderSeed = renderCmd->add_option(
        "--seed", render.seed, "Fix the module's clock to N seconds instead of the time");
    renderCmd->add_flag("--quiet", render.quiet, "No progress bar");

    HeightmapCommandOptions heightmap;
    CLI::App* heightCmd = app.add_subcommand(
        "heightmap", "Write the bevelled surface's height field as a 16-bit PNG (cell + 32768)");
    heightCmd->add_option("INPUT", heightmap.input, "Input picture")->required();
    heightCmd->add_option("OUTPUT", heightmap.output, "Output .png, (W + 2) x (H + 2) samples")->required();
    heightCmd->add_option("--mask", heightmap.mask, kMaskHelp);
    heightCmd->add_option("--set", heightmap.sets, kSetHelp)->allow_extra_args(false);
    CLI::Option* heightSeed = heightCmd->add_option(
        "--seed", heightmap.seed, "Fix the module's clock to N seconds instead of the time");

    std::string demoOutput = "lustrata-demo.png";
    bool demoQuiet = false;
    CLI::App* demoCmd = app.add_subcommand("demo", "Render a built-in sample with the default look");
    demoCmd->add_option("OUTPUT", demoOutput, "Output picture (default lustrata-demo.png)");
    demoCmd->add_flag("--quiet", demoQuiet, "No progress bar");

    // A word that is no command would otherwise be reported as a missing one.
    if (argc > 1 && argv[1][0] != '-' && !IsCommand(app, argv[1])) {
        ReportError(std::string("unknown command '") + argv[1] +
                    "'; commands: about, render, heightmap, demo");
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);  // --help, --version
    } catch (const CLI::ParseError& e) {
        ReportError(std::string(e.what()) + " (see lustrata --help)");
        return 2;  // usage error
    }

    if (app.got_subcommand("about")) return RunAboutCommand();
    InstallInterruptHandler();
    if (renderCmd->parsed()) {
        render.haveSeed = renderSeed->count() > 0;
        return RunRenderCommand(render);
    }
    if (heightCmd->parsed()) {
        heightmap.haveSeed = heightSeed->count() > 0;
        return RunHeightmapCommand(heightmap);
    }
    return RunDemoCommand(demoOutput, demoQuiet);
}
