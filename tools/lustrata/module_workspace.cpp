// An in-process global block for the commands that use the module's own
// preset reader and canvas makers.
#include "module_workspace.h"

#include "core/random.h"
#include "filter/run.h"
#include "filter/run_pictures.h"
#include "persistence/settings_file.h"
#include "pictures/picture_canvases.h"
#include "platform/clock.h"

namespace {

// Side in pixels of the square that serves as both image and filter rectangle, which keeps the
// working buffers small.
enum { kWorkspaceSide = 64 };

// Zero tells the caller to carry on, so work in this workspace is not cancelled through the host's
// abort callback.
Boolean PI_CALL NeverAbort() {
    return 0;
}
void PI_CALL IgnoreProgress(int32, int32) {}

}  // namespace

ModuleWorkspace::~ModuleWorkspace() {
    // The globals are missing if the object dies before OpenWorkspace creates them. The run's
    // resources go first, while the block that refers to them still exists; the block itself goes
    // with its unique_ptr after this body.
    if (globals) FreeRunResources(globals.get());
    FreeReferenceBlock(&settings.environmentReference);
    FreeReferenceBlock(&settings.textureReference);
}

std::unique_ptr<ModuleWorkspace> OpenWorkspace(const FilterSettings& s, bool canvases, std::string* error) {
    std::unique_ptr<ModuleWorkspace> w(new ModuleWorkspace());
    // The copy drops the caller's canvases and reference blocks, since the destructor would
    // otherwise free blocks that this workspace does not own.
    w->settings = s;
    w->settings.environmentCanvas = 0;
    w->settings.textureCanvas = 0;
    w->settings.environmentReference = 0;
    w->settings.textureReference = 0;
    w->settings.previewMode = 0;
    // master points into the object itself, which is why the struct cannot be copied. Moving the
    // unique_ptr leaves the address unchanged.
    w->master = (char*)&w->settings;

    // No host buffer or handle procedures: the module uses its own memory.
    FilterRecord* record = &w->record;
    record->parameters = &w->master;
    record->abortProc = NeverAbort;
    record->progressProc = IgnoreProgress;
    record->imageSize = Point{kWorkspaceSide, kWorkspaceSide};
    record->planes = 3;
    record->imageMode = plugInModeRGBColor;
    record->filterRect = Rect{0, 0, kWorkspaceSide, kWorkspaceSide};

    w->globals.reset(new FilterGlobals());
    FilterGlobals* g = w->g();
    // Module code reports errors through this pointer, so it is set before the first call that
    // takes g.
    g->result = &w->result;
    g->filterRecord = record;
    SeedRandom(g, CurrentTimeSeconds());
    PlanRun(g, record->filterRect, 1);
    SizeBuffers(g);
    AllocateBuffers(g);
    bool ready = w->result == noErr;
    // Each buffer is checked as well as the result code, so a null buffer fails even when no error
    // was reported.
    for (int i = 0; i < kRunBufferCount; ++i) ready = ready && g->buffers[i].data != nullptr;
    if (ready && canvases) {
        MakeTextureCanvas(g);
        MakeEnvironmentCanvas(g);
        ready = w->settings.textureCanvas != 0 && w->settings.environmentCanvas != 0;
    }
    if (!ready) {
        *error = "out of memory while preparing the module";
        // Returning here destroys w, whose destructor releases whatever was already allocated.
        return nullptr;
    }
    return w;
}

// The workspace's destructor frees its reference blocks, so a copy that kept them would dangle
// once the workspace is gone.
FilterSettings DetachedSettings(const ModuleWorkspace& w) {
    FilterSettings s = w.settings;
    s.environmentCanvas = 0;
    s.textureCanvas = 0;
    s.environmentReference = 0;
    s.textureReference = 0;
    return s;
}
