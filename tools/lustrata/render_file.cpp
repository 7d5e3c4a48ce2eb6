// One file's render: read, select, render, write, with every failure
// reported as one line and no partial output left behind.
#include "render_file.h"

#include <system_error>
#include <thread>

#include "cli_errors.h"
#include "filter_render.h"
#include "look_fit.h"
#include "output_file.h"

int RenderFile(const RenderFileOptions& options) {
    std::string error;
    ImageWriteOptions format;
    FilterSettings settings;
    Picture in;
    std::vector<uint8_t> mask;
    Rect rect;
    // Everything that can be checked is checked before the render starts;
    // an output whose format cannot be told is a usage error.
    if (!ResolveOutputOptions(options.write, options.output, &format, &error)) {
        ReportError(error);
        return kExitUsage;
    }
    bool ready = BuildLook(options.look, &settings, &error);
    // A mask file is read on a thread of its own while the input is read.
    const bool maskFile = options.mask != "none" && !options.mask.empty() && options.mask != "alpha" &&
                          options.mask != "-" && options.input != "-";
    Picture maskPicture;
    std::string maskError;
    bool maskRead = false;
    std::thread maskReader;
    if (ready && maskFile) {
        try {
            maskReader = std::thread(
                [&] { maskRead = ReadImageFile(options.mask, "mask", &maskPicture, &maskError); });
        } catch (const std::system_error&) {
            maskRead = ReadImageFile(options.mask, "mask", &maskPicture, &maskError);
        }
    }
    ready = ready && ReadImageFile(options.input, "input", &in, &error);
    if (maskReader.joinable()) maskReader.join();
    ready = ready && ParseFilterRect(options.rect, in.width, in.height, &rect, &error);
    if (ready && maskFile) {
        ready = maskRead ? MaskFromPicture(&maskPicture, options.mask, in.width, in.height, &mask, &error)
                         : (error = maskError, false);
    } else if (ready) {
        ready = ChooseSelection(options.mask, in, &mask, &error);
    }
    maskPicture = Picture();
    // Told once the output is written, so that a failure stays one line.
    const std::string note = ready ? WholeImageNote(options.mask, in, options.input) : "";
    if (ready) FitLookToSelection(options.look, mask, in.width, in.height, &settings);
    if (!ready) return ReportRunFailure(error);
    OutputFile file;
    if (!OpenOutputForRender(options.output, options.haveSeed, options.seed, settings, &file, &error))
        return ReportFailure(error);
    Picture out;
    // The input is not needed after the render: its samples move into it.
    bool done =
        RenderPicture(std::move(in), settings, mask, rect, options.autoMask, options.quiet, &out, &error);
    // Nor is the selection: its memory goes before the file is encoded.
    mask = std::vector<uint8_t>();
    if (!done || !WritePicture(&file, out, format, &error)) {
        file.Discard();
        return ReportRunFailure(error);
    }
    if (!note.empty()) ReportNote(note);
    return kExitOk;
}
