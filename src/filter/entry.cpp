/*
 * Receives the host's calls and hands each selector to its part of the filter run. State survives
 * between calls in a global block whose handle the host keeps in *data: GetGlobals locks or
 * creates it, and the dispatcher unlocks it after the selector has run. The result and record
 * pointers are stored in the block anew on each call, so the run functions need only the block.
 */
#include "entry.h"

#include <string.h>

#include "../dialog/dialogs.h"
#include "script_params.h"
#include "../platform/clock.h"
#include "../core/handles.h"
#include "run.h"
#include "../core/settings.h"
#include "settings_start.h"

namespace {

void InitialiseGlobals(FilterGlobals* g) {
    // The block is filled from zero; a new block builds the bevel in every
    // run, also in runs that never show the dialog.
    g->surfacePassesEnabled = 1;
    EnsureSettings(g);
}

void ParametersSelector(FilterGlobals* g) {
    EnsureSettings(g);
    if (Result(g) == memFullErr) return;
    FilterSettings* s = Settings(g);
    // StartRun reads this flag later to decide whether the main dialog opens, and clears it
    // afterwards.
    if (s != nullptr) s->showDialog = 1;
}

void FinishSelector(FilterGlobals* g) {
    WriteScriptParameters(g);
    SetResult(g, noErr);
}

}  // namespace

FilterGlobals* GetGlobals(int16* result, FilterRecord* record, intptr_t* data) {
    if (*data != 0) {
        FilterGlobals* g = (FilterGlobals*)LockModuleHandle(record, (Handle)*data, true);
        if (g == nullptr) return nullptr;
        g->result = result;
        g->filterRecord = record;
        *result = noErr;
        return g;
    }
    Handle h = NewModuleHandle(record, (int32)sizeof(FilterGlobals));
    if (h == nullptr) return nullptr;
    FilterGlobals* g = (FilterGlobals*)LockModuleHandle(record, h, true);
    if (g == nullptr) {
        // *data is still 0 here, so the next call starts again with a new block.
        DisposeModuleHandle(record, h);
        return nullptr;
    }
    memset(g, 0, sizeof(FilterGlobals));
    g->result = result;
    g->filterRecord = record;
    *result = noErr;
    // Must follow the two pointers above: EnsureSettings reads the filter record and reports a
    // refused handle through the result.
    InitialiseGlobals(g);
    *data = (intptr_t)h;
    return g;
}

extern "C" LUSTRATA_EXPORT void PI_CALL ENTRYPOINT(int16 selector, void* pluginParamBlock, intptr_t* data,
                                                   int16* result) {
    // The about call passes an AboutRecord instead of a FilterRecord, so it must return before
    // GetGlobals uses the block.
    if (selector == filterSelectorAbout) {
        AboutBox((AboutRecord*)pluginParamBlock);
        return;
    }
    FilterRecord* record = (FilterRecord*)pluginParamBlock;
    FilterGlobals* g = GetGlobals(result, record, data);
    if (g == nullptr) {
        *result = memFullErr;
        return;
    }
    switch (selector) {
        case filterSelectorParameters:
            ParametersSelector(g);
            break;
        case filterSelectorPrepare:
            PrepareRun(g);
            break;
        case filterSelectorStart:
            StartRun(g);
            break;
        case filterSelectorContinue:
            ContinueRun(g);
            break;
        case filterSelectorFinish:
            FinishSelector(g);
            break;
        default:
            *result = filterBadParameters;
            break;
    }
    if (*data != 0) UnlockModuleHandle(record, (Handle)*data);
}

extern "C" LUSTRATA_EXPORT void PI_CALL LustrataFixClock(uint32 seconds) {
    FixClock(seconds);
}
