// Drives the module's surface passes directly, as the filter run does, but
// with the whole selection in one buffer, and keeps the height field.
#include "heightmap_command.h"

#include <memory>

#include "hostlib/height_field.h"
#include "output_file.h"
#include "cli_errors.h"
#include "filter_render.h"
#include "look_fit.h"

namespace {

Boolean PI_CALL AbortWhenInterrupted() {
    return gInterrupted ? 1 : 0;
}

}  // namespace

void NormalizeHeights(const std::vector<int16_t>& cells, int32_t width, int32_t height,
                      std::vector<uint16_t>* samples) {
    // The field has a one-cell border around the image. Its cells grow away
    // from the viewer (a raised bevel has the smaller cells), so the image's
    // own cells are flipped and stretched: the highest point of the surface
    // (smallest cell) becomes 65535, the lowest 0.
    const int32_t stride = width + 2;
    int lo = 32767, hi = -32768;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int c = cells[(size_t)(y + 1) * stride + (size_t)(x + 1)];
            lo = c < lo ? c : lo;
            hi = c > hi ? c : hi;
        }
    }
    samples->assign((size_t)width * (size_t)height, 0);
    if (hi <= lo) return;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int c = cells[(size_t)(y + 1) * stride + (size_t)(x + 1)];
            (*samples)[(size_t)y * width + x] =
                (uint16_t)(((int64_t)(hi - c) * 65535 + (hi - lo) / 2) / (hi - lo));
        }
    }
}

bool ComputeHeightField(const Picture& picture, const FilterSettings& s, const std::vector<uint8_t>& mask,
                        std::vector<int16_t>* cells, std::string* error) {
    bool ok = ComputeHeightField(picture.width, picture.height, picture.planes, s, mask, AbortWhenInterrupted,
                                 cells, error);
    if (gInterrupted) {
        *error = "interrupted; no output written";
        return false;
    }
    return ok;
}

int RunHeightmapCommand(const HeightmapCommandOptions& options) {
    std::string error;
    FilterSettings settings;
    Picture in;
    std::vector<uint8_t> mask;
    ImageWriteOptions format;
    OutputOptions png = options.write;
    png.format = options.output == "-" ? "png" : "";
    if (!ResolveOutputOptions(png, options.output, &format, &error) || format.format != ImageFormat::Png) {
        ReportError("the height field is written as 16-bit PNG: " + QuotedName(options.output) +
                    " must end in .png (or be - for standard output)");
        return kExitUsage;
    }
    bool ready = BuildLook(options.look, &settings, &error) &&
                 ReadImageFile(options.input, "input", &in, &error) &&
                 ChooseSelection(options.mask, in, &mask, &error);
    // Told once the output is written, so that a failure stays one line.
    const std::string note = ready ? WholeImageNote(options.mask, in, options.input) : "";
    if (ready) FitLookToSelection(options.look, mask, in.width, in.height, &settings);
    if (!ready) return ReportRunFailure(error);
    // The look's pictures are stored too: a texture picture shapes the relief.
    OutputFile file;
    if (!OpenOutputForRender(options.output, options.haveSeed, options.seed, settings, &file, &error))
        return ReportFailure(error);
    std::vector<int16_t> cells;
    std::vector<uint8_t> bytes;
    bool ok = ComputeHeightField(in, settings, mask, &cells, &error);
    if (ok) {
        std::vector<uint16_t> samples;
        int32_t width = in.width + 2, height = in.height + 2;
        if (options.normalize) {
            NormalizeHeights(cells, in.width, in.height, &samples);
            width = in.width;
            height = in.height;
        } else {
            // Signed cells become unsigned samples around the middle value.
            samples.resize(cells.size());
            for (size_t i = 0; i < cells.size(); ++i) samples[i] = (uint16_t)(cells[i] + 32768);
        }
        ok = EncodeGrey16Png(width, height, samples, format, &bytes, &error) && file.Commit(bytes, &error);
    }
    if (!ok) {
        file.Discard();
        return ReportRunFailure(error);
    }
    if (!note.empty()) ReportNote(note);
    return kExitOk;
}
