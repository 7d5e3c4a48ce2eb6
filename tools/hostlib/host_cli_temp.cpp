// Temporary stand-in for the host library while it is written elsewhere:
// just enough of host.h for the command line to link and run. It calls the
// selectors once each without row windows and returns the input unchanged.
// This file is dropped when the real host library arrives.
#include <signal.h>
#include <string.h>

#include <vector>

#include "host.h"

namespace {
volatile sig_atomic_t abortRequested = 0;
}

struct HostSession {
    EntryPointProc entry = nullptr;
    FilterRecord record{};
    intptr_t data = 0;
    std::vector<char> parameters;
    char* master = nullptr;
};

HostSession* NewHostSession(EntryPointProc entry) {
    HostSession* s = new HostSession;
    s->entry = entry;
    return s;
}

void DeleteHostSession(HostSession* session) {
    delete session;
}

void SetHostParameters(HostSession* session, const void* settings, int32 size) {
    session->parameters.assign((const char*)settings, (const char*)settings + size);
    session->master = session->parameters.data();
    session->record.parameters = &session->master;
}

const void* HostParameters(const HostSession* session) {
    return session->parameters.empty() ? nullptr : session->parameters.data();
}

int16 CallHostSelector(HostSession* session, int16 selector) {
    int16 result = noErr;
    session->entry(selector, &session->record, &session->data, &result);
    return result;
}

FilterRecord* HostRecord(HostSession* session) {
    return &session->record;
}

int16 RunHostFilter(HostSession* session, const HostImage& in, const HostOptions&, HostImage* out) {
    *out = in;
    FilterRecord& r = session->record;
    r.imageSize = Point{(int16)in.height, (int16)in.width};
    r.planes = (int16)in.planes;
    r.filterRect = Rect{0, 0, (int16)in.height, (int16)in.width};
    for (int16 selector : {filterSelectorPrepare, filterSelectorStart, filterSelectorFinish}) {
        int16 result = CallHostSelector(session, selector);
        if (result != noErr) return result;
        if (abortRequested) return 1;
    }
    return abortRequested ? 1 : noErr;
}

void RequestHostAbort() {
    abortRequested = 1;
}
