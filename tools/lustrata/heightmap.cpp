// Drives the module's surface passes directly, as the filter run does, but
// with the whole selection in one buffer, and keeps the height field.
#include "heightmap.h"

#include <memory>

#include "hostlib/height_field.h"
#include "platform/clock.h"
#include "output_file.h"
#include "render_command.h"

namespace {

// Hands the interrupt flag to the height field computation as a callback, so a signal that arrives
// during the passes can be noticed there.
Boolean PI_CALL AbortWhenInterrupted() {
    return gInterrupted ? 1 : 0;
}

}  // namespace

bool ComputeHeightField(const Picture& picture, const FilterSettings& s, const std::vector<uint8_t>& mask,
                        std::vector<int16_t>* cells, std::string* error) {
    bool ok = ComputeHeightField(picture.width, picture.height, picture.planes, s, mask, AbortWhenInterrupted,
                                 cells, error);
    // Tested whatever ok says: an interrupt during the passes overrides a success as well as any
    // other error text, and the cells must then not be used.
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
    // Standard output has no extension to go by, so its format is named outright. A path gets an
    // empty name, and any result other than Png is refused below.
    png.format = options.output == "-" ? "png" : "";
    if (!ResolveOutputOptions(png, options.output, &format, &error) || format.format != ImageFormat::Png) {
        ReportError("the height field is written as 16-bit PNG: " + QuotedName(options.output) +
                    " must end in .png (or be - for standard output)");
        return kExitFailure;
    }
    // The chain stops at the first failure, so error describes that step. ChooseSelection comes
    // last because it needs the loaded picture.
    bool ready = BuildSettings(options.sets, &settings, &error) &&
                 ReadImageFile(options.input, "input", &in, &error) &&
                 ChooseSelection(options.mask, in, &mask, &error);
    if (!ready) {
        ReportError(error);
        return gInterrupted ? kExitInterrupted : kExitFailure;
    }
    OutputFile file;
    if (!file.Open(options.output, &error)) {
        ReportError(error);
        return kExitFailure;
    }
    // Has to come before the passes run; without a seed the clock is left alone.
    if (options.haveSeed) FixClock(options.seed);
    std::vector<int16_t> cells;
    std::vector<uint8_t> bytes;
    bool ok = ComputeHeightField(in, settings, mask, &cells, &error);
    if (ok) {
        // Signed cells become unsigned samples around the middle value.
        std::vector<uint16_t> samples(cells.size());
        // The sum is made in int, so it can't overflow: -32768 becomes 0, 0 becomes 32768 and
        // 32767 becomes 65535.
        for (size_t i = 0; i < cells.size(); ++i) samples[i] = (uint16_t)(cells[i] + 32768);
        // The field has one border cell on each side, hence the + 2. Commit runs only when the
        // encoding succeeded.
        ok = EncodeGrey16Png(in.width + 2, in.height + 2, samples, format, &bytes, &error) &&
             file.Commit(bytes, &error);
    }
    if (!ok) {
        file.Discard();
        ReportError(error);
        return gInterrupted ? kExitInterrupted : kExitFailure;
    }
    return kExitOk;
}
