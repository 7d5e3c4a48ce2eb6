#include "height_field.h"

#include <memory>

#include "core/globals.h"
#include "core/random.h"
#include "filter/run.h"
#include "filter/run_pictures.h"
#include "pictures/picture_canvases.h"
#include "platform/clock.h"
#include "shading/render_setup.h"
#include "surface/row_passes.h"

namespace {

enum { kShadingPass = 5 };

void PI_CALL IgnoreProgress(int32, int32) {}

}  // namespace

bool ComputeHeightField(int32 w, int32 h, int32 planes, const FilterSettings& s,
                        const std::vector<uint8_t>& mask, TestAbortProc abortProc,
                        std::vector<int16_t>* cells, std::string* error) {
    FilterSettings settings = s;
    settings.previewMode = 0;
    char* master = (char*)&settings;

    // A filter record with the whole selection as one mask window, row 0 at
    // the top of the image, and no host buffer or handle procedures, so that
    // the module uses its own memory.
    std::unique_ptr<FilterRecord> record(new FilterRecord());
    record->parameters = &master;
    record->abortProc = abortProc;
    record->progressProc = IgnoreProgress;
    record->imageSize = Point{(int16)h, (int16)w};
    record->planes = (int16)planes;
    record->imageMode = planes == 1 ? plugInModeGrayScale : plugInModeRGBColor;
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
    while (g->passState != kShadingPass && result == noErr && steps < stepLimit) {
        StepRowPasses(g.get());
        ++steps;
    }
    bool finished = g->passState == kShadingPass && result == noErr;
    if (finished && (g->fieldStride != w + 2 || g->fieldRows != h + 2)) finished = false;
    if (finished) {
        const int16* field = HeightField(g.get());
        cells->assign(field, field + (size_t)(w + 2) * (size_t)(h + 2));
    }
    FreeRunResources(g.get());
    if (!finished) {
        *error = result != noErr ? "the surface passes failed with result code " + std::to_string(result)
                                 : "the surface passes did not finish";
        return false;
    }
    return true;
}
