/*
 * Passes progress and abort checks to the host's callbacks where these are set; in preview mode
 * progress is dropped and abort reads as false. Missing settings count as not being in preview.
 */
#include "host_procs.h"

#include "settings.h"

namespace {

bool InPreviewMode(FilterGlobals* g) {
    const FilterSettings* s = Settings(g);
    return s != nullptr && s->previewMode == 1;
}

}  // namespace

void ReportProgress(FilterGlobals* g, int32 done, int32 total) {
    if (InPreviewMode(g)) return;
    if (g->filterRecord->progressProc != nullptr) g->filterRecord->progressProc(done, total);
}

bool TestAbort(FilterGlobals* g) {
    if (InPreviewMode(g)) return false;
    return g->filterRecord->abortProc != nullptr && g->filterRecord->abortProc() != 0;
}

bool AdvanceStateAvailable(FilterGlobals* g) {
    return g->filterRecord->advanceState != nullptr;
}
