// Drawing the picture canvases through the module and writing them out.
#include "canvas_commands.h"

#include <ctype.h>
#include <stdio.h>

#include "image_files.h"
#include "module_workspace.h"
#include "output_file.h"
#include "pictures/canvas.h"
#include "platform/clock.h"
#include "cli_errors.h"

namespace {

// Both canvas commands take one path: check the output name, fix the clock if a seed was given,
// build the look, open the output, have the workspace make the canvases, then encode one and
// commit it. Which only picks the canvas handle and whether the texture size is printed. The
// target is not replaced until the final commit, so an earlier failure leaves it as it was.
enum class Which { Environment, Texture };

// Case is ignored, so "a.PNG" passes; a path under four characters, such as "-" for standard
// output, leaves ext empty and fails.
bool EndsInPng(const std::string& path) {
    std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    return ext == ".png";
}

Picture PictureOfCanvas(const Canvas& c) {
    Picture p;
    p.width = c.width;
    p.height = c.height;
    p.planes = 3;
    // Three samples a pixel with no gap between rows: 128 x 128 copies 49152.
    p.pixels.assign(c.pixels, c.pixels + (size_t)c.width * (size_t)c.height * 3);
    return p;
}

int RunCanvasCommand(const CanvasCommandOptions& options, Which which) {
    std::string error;
    if (!EndsInPng(options.output)) {
        ReportError("the canvas is written as PNG: '" + options.output + "' must end in .png");
        return kExitUsage;
    }
    // The clock is fixed first: the module seeds its generator from it when
    // the canvases are made.
    if (options.haveSeed) FixClock(options.seed);
    FilterSettings settings;
    if (!BuildLook(options.look, &settings, &error)) return ReportFailure(error);
    OutputFile file;
    // Opened before the canvases are made, so an unwritable target is refused before that work.
    if (!file.Open(options.output, &error)) return ReportFailure(error);
    StoreLookPictures(settings);
    std::unique_ptr<ModuleWorkspace> w = OpenWorkspace(settings, true, &error);
    std::vector<uint8_t> bytes;
    bool ok = w != nullptr;
    if (ok) {
        const intptr_t handle =
            which == Which::Environment ? w->settings.environmentCanvas : w->settings.textureCanvas;
        ImageWriteOptions png;
        png.format = ImageFormat::Png;
        // Commit runs only if encoding succeeded, so incomplete bytes never reach the target.
        ok = EncodeImage(PictureOfCanvas(*CanvasFromHandle(handle)), png, &bytes, &error) &&
             file.Commit(bytes, &error);
    }
    if (!ok) {
        file.Discard();
        return ReportRunFailure(error);
    }
    if (which == Which::Texture)
        printf("texture size %d x %d\n", (int)w->settings.textureWidth, (int)w->settings.textureHeight);
    return kExitOk;
}

}  // namespace

int RunEnvironmentCommand(const CanvasCommandOptions& options) {
    return RunCanvasCommand(options, Which::Environment);
}

int RunTextureCommand(const CanvasCommandOptions& options) {
    return RunCanvasCommand(options, Which::Texture);
}
