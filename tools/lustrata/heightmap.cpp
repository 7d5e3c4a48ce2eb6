// Drives the module's surface passes directly, as the filter run does, but
// with the whole selection in one buffer, and keeps the height field.
#include "heightmap.h"

#include <ctype.h>

#include <memory>

#include "host/globals.h"
#include "host/random.h"
#include "host/run.h"
#include "output_file.h"
#include "pictures/picture_canvases.h"
#include "platform/clock.h"
#include "render_command.h"
#include "shading/render_setup.h"
#include "surface/row_passes.h"

namespace {

enum { kShadingPass = 5 };

Boolean PI_CALL AbortWhenInterrupted() {
    return gInterrupted ? 1 : 0;
}
void PI_CALL IgnoreProgress(int32, int32) {}

}  // namespace

bool ComputeHeightField(const Picture& picture, const FilterSettings& s, const std::vector<uint8_t>& mask,
                        std::vector<int16_t>* cells, std::string* error) {
    const int32 w = picture.width, h = picture.height;
    FilterSettings settings = s;
    settings.previewMode = 0;
    char* master = (char*)&settings;

    // A filter record with the whole selection as one mask window, row 0 at
    // the top of the image, and no host buffer or handle procedures, so that
    // the module uses its own memory.
    std::unique_ptr<FilterRecord> record(new FilterRecord());
    record->parameters = &master;
    record->abortProc = AbortWhenInterrupted;
    record->progressProc = IgnoreProgress;
    record->imageSize = Point{(int16)h, (int16)w};
    record->planes = (int16)picture.planes;
    record->imageMode = picture.planes == 1 ? plugInModeGrayScale : plugInModeRGBColor;
    record->filterRect = Rect{0, 0, (int16)h, (int16)w};
    record->haveMask = mask.empty() ? 0 : 1;
    if (!mask.empty()) {
        record->maskData = (void*)mask.data();
        record->maskRowBytes = w;
        record->maskRect = record->filterRect;
    }

    std::unique_ptr<FilterGlobals> g(new FilterGlobals());
    int16 result = noErr;
    g->result = &result;
    g->filterRecord = record.get();
    g->surfacePassesEnabled = 1;
    SeedRandom(g.get(), CurrentTimeSeconds());

    PlanRun(g.get(), record->filterRect, 1);
    SizeBuffers(g.get());
    AllocateBuffers(g.get());
    if (result != noErr || HeightField(g.get()) == nullptr || ColumnBuffer(g.get()) == nullptr) {
        FreeRunResources(g.get());
        *error = "could not get the working buffers for a " + std::to_string(w) + " x " + std::to_string(h) +
                 " height field";
        return false;
    }
    // The texture relief of pass 4 reads the texture picture.
    MakeTextureCanvas(g.get());
    MakeEnvironmentCanvas(g.get());
    RenderSetUp(g.get());
    g->maskOnly = 1;
    g->maskTop = 0;
    g->maskBottom = h;

    // Passes 0 to 4 take 5H + 7 steps; the limit only guards against a
    // machine that never reaches the shading pass.
    const int64_t stepLimit = 6 * (int64_t)h + 64;
    int64_t steps = 0;
    while (g->passState != kShadingPass && result == noErr && !gInterrupted && steps < stepLimit) {
        StepRowPasses(g.get());
        ++steps;
    }
    bool finished = g->passState == kShadingPass && result == noErr && !gInterrupted;
    if (finished && (g->fieldStride != w + 2 || g->fieldRows != h + 2)) finished = false;
    if (finished) {
        const int16* field = HeightField(g.get());
        cells->assign(field, field + (size_t)(w + 2) * (size_t)(h + 2));
    }
    FreeRunResources(g.get());
    if (gInterrupted) {
        *error = "interrupted; no output written";
        return false;
    }
    if (!finished) {
        *error = result != noErr ? "the surface passes failed with result code " + std::to_string(result)
                                 : "the surface passes did not finish";
        return false;
    }
    return true;
}

int RunHeightmapCommand(const HeightmapCommandOptions& options) {
    std::string error;
    FilterSettings settings;
    Picture in;
    std::vector<uint8_t> mask;
    std::string ext = options.output.size() >= 4 ? options.output.substr(options.output.size() - 4) : "";
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    if (ext != ".png") {
        ReportError("the height field is written as 16-bit PNG: '" + options.output + "' must end in .png");
        return kExitFailure;
    }
    bool ready = BuildSettings(options.sets, &settings, &error) && LoadPicture(options.input, &in, &error) &&
                 ChooseSelection(options.mask, in, &mask, &error);
    if (!ready) {
        ReportError(error);
        return kExitFailure;
    }
    OutputFile file;
    if (!file.Open(options.output, &error)) {
        ReportError(error);
        return kExitFailure;
    }
    if (options.haveSeed) FixClock(options.seed);
    std::vector<int16_t> cells;
    std::vector<uint8_t> bytes;
    bool ok = ComputeHeightField(in, settings, mask, &cells, &error);
    if (ok) {
        // Signed cells become unsigned samples around the middle value.
        std::vector<uint16_t> samples(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) samples[i] = (uint16_t)(cells[i] + 32768);
        ok = EncodePng16(in.width + 2, in.height + 2, samples, &bytes, &error) && file.Commit(bytes, &error);
    }
    if (!ok) {
        file.Discard();
        ReportError(error);
        return gInterrupted ? kExitInterrupted : kExitFailure;
    }
    return kExitOk;
}
