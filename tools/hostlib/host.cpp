// The host's session: record set-up, the selector sequence of one
// application of the filter, and what tests observe of the last run. The
// callback suites live beside it, one file each.
#include "host.h"

#include <stdio.h>
#include <string.h>

#include "host_guard.h"
#include "host_internal.h"

HostSession* activeSession = nullptr;

namespace {

// Enough to tell what went wrong; a fault repeated every row says no more.
const size_t kViolationsKept = 40;

// Outside the filter rectangle and the selection the image keeps its
// pixels; a pixel of coverage m blends filtered and original by m / 255.
void ApplyAutoMask(HostSession* s) {
    const Rect& f = s->record.filterRect;
    HostImage& out = s->working;
    const HostImage& src = s->source;
    const size_t rowBytes = (size_t)out.width * out.planes;
    for (int32 y = 0; y < out.height; ++y) {
        uint8* row = &out.pixels[(size_t)y * rowBytes];
        const uint8* original = &src.pixels[(size_t)y * rowBytes];
        if (y < f.top || y >= f.bottom) {
            memcpy(row, original, rowBytes);
            continue;
        }
        const size_t left = (size_t)f.left * out.planes, right = (size_t)f.right * out.planes;
        memcpy(row, original, left);
        memcpy(row + right, original + right, rowBytes - right);
        const uint8* coverage =
            s->maskPixels != nullptr ? s->maskPixels + (size_t)y * out.width + f.left : nullptr;
        BlendByCoverage(row + left, row + left, original + left, coverage, f.right - f.left, out.planes);
    }
}

bool WindowsEmpty(const FilterRecord& rec) {
    return EmptyRect(rec.inRect) && EmptyRect(rec.outRect) && EmptyRect(rec.maskRect);
}

void DisposeDescriptor(HostSession* s) {
    HostDisposeHandle(s->descriptorParameters.descriptor);
    s->descriptorParameters.descriptor = nullptr;
}

// After every call of the strict host: what the guarded memory caught, and
// no handle left locked (the module locks its blocks only during a call);
// then the unlocked blocks move.
void CheckAfterCall(HostSession* s, int16 selector) {
    for (const std::string& fault : TakeGuardFaults()) AddViolation(s, fault);
    for (const HandleBlock* block : s->handles) {
        if (block->locks > 0) {
            AddViolation(s, "a handle was left locked after selector " + std::to_string(selector));
            break;
        }
    }
    MoveUnlockedHandles(s);
}

// A finished run's progress has reached its total.
void CheckProgressAtEnd(HostSession* s) {
    if (s->progressSeen && s->lastDone != s->lastTotal)
        AddViolation(s, "the run ended with progress at " + std::to_string(s->lastDone) + " of " +
                            std::to_string(s->lastTotal));
}

}  // namespace

bool CheckingModule(const HostSession* s) {
    return s != nullptr && s->options.strict && s->inModuleCall;
}

void AddViolation(HostSession* s, const std::string& text) {
    if (s->violations.size() < kViolationsKept) s->violations.push_back(text);
}

const std::vector<std::string>& HostViolations(const HostSession* session) {
    return session->violations;
}

HostSession* NewHostSession(EntryPointProc entry) {
    HostSession* s = new HostSession;
    s->entry = entry;
    SetUpHandleProcs(s);
    SetUpBufferProcs(s);
    SetUpDescriptorProcs(s);
    return s;
}

void DeleteHostSession(HostSession* session) {
    if (session == nullptr) return;
    // The host drops the module: its data value, settings and any buffers
    // and handles still held go with it.
    FreeAllBuffers(session);
    FreeAllHandles(session);
    if (session->guardedMemory) GuardedReleaseAll();
    if (activeSession == session) activeSession = nullptr;
    delete session;
}

void SetHostParameters(HostSession* session, const void* settings, int32 size) {
    ActiveSession scope(session);
    HostDisposeHandle(session->record.parameters);
    session->record.parameters = HostNewHandle(size);
    if (session->record.parameters != nullptr && settings != nullptr && size > 0)
        memcpy(*session->record.parameters, settings, (size_t)size);
}

const void* HostParameters(const HostSession* session) {
    Handle h = session->record.parameters;
    return h == nullptr ? nullptr : *h;
}

namespace {

bool ImageAcceptable(const HostImage& in, const HostOptions& options, Rect* filterRect) {
    if (in.width <= 0 || in.height <= 0 || in.width > 30000 || in.height > 30000 ||
        (in.planes != 1 && in.planes != 3) || in.pixels.size() != (size_t)in.width * in.height * in.planes)
        return false;
    Rect f = options.filterRect;
    if (f.top == 0 && f.left == 0 && f.bottom == 0 && f.right == 0)
        f = Rect{0, 0, (int16)in.height, (int16)in.width};
    if (f.top < 0 || f.left < 0 || f.bottom > in.height || f.right > in.width || EmptyRect(f)) return false;
    *filterRect = f;
    return true;
}

// The record and the session's state for a run over the image already in
// the session (source, and working unless the run is in place).
int16 PrepareRecord(HostSession* s, Rect f, const HostOptions& options);

}  // namespace

int16 PrepareHostRecord(HostSession* session, const HostImage& in, const HostOptions& options) {
    // The prepared session serves callbacks also between selector calls.
    activeSession = session;
    HostSession* s = session;
    Rect f;
    if (!ImageAcceptable(in, options, &f)) return kHostParamErr;
    s->inPlace = false;
    s->source = in;
    s->working = in;
    s->mask.clear();
    if (options.mask != nullptr) s->mask.assign(options.mask, options.mask + (size_t)in.width * in.height);
    s->maskPixels = options.mask != nullptr ? s->mask.data() : nullptr;
    return PrepareRecord(s, f, options);
}

namespace {

int16 PrepareRecord(HostSession* s, Rect f, const HostOptions& options) {
    const HostImage& in = s->source;
    s->options = options;
    s->rowsCommitted.assign(s->inPlace ? (size_t)in.height : 0, 0);
    // The suites' optional procedures are offered or not as the host is
    // kind or strict.
    SetUpHandleProcs(s);
    SetUpBufferProcs(s);
    RetireWindows(s);
    s->violations.clear();
    s->progressSeen = false;
    s->lastDone = s->lastTotal = 0;
    if (options.strict) {
        // Nothing is remembered through the parameters handle: the last
        // run's record is disposed of and the module finds none.
        HostDisposeHandle(s->record.parameters);
        s->record.parameters = nullptr;
        ReportNullCalls();
    }
    s->inBuffer.clear();
    s->outBuffer.clear();
    s->maskBuffer.clear();
    s->pending = PendingOutput{};
    s->keepOutput = false;
    s->bufferAllocations = 0;
    s->abortChecks = 0;
    s->advanceCalls = 0;
    s->exchanges.clear();
    s->progress.clear();
    s->lastDisplay = HostDisplay{};
    s->displayCount = 0;
    s->colourRequests.clear();

    // A new record for the run; the settings handle stays with the session.
    Handle parameters = s->record.parameters;
    DisposeDescriptor(s);
    FilterRecord& rec = s->record;
    rec = FilterRecord{};
    rec.parameters = parameters;
    rec.abortProc = HostTestAbort;
    rec.progressProc = HostProgress;
    rec.imageSize = Point{(int16)in.height, (int16)in.width};
    rec.planes = (int16)in.planes;
    rec.filterRect = f;
    rec.background = RGBColor{65535, 65535, 65535};
    rec.foreground = RGBColor{0, 0, 0};
    rec.maxSpace = kBufferSpace;
    rec.bufferSpace = 0;
    rec.isFloating = 0;
    rec.haveMask = options.mask != nullptr ? 1 : 0;
    rec.autoMask = options.autoMask ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
        rec.backColor[k] = 255;
        rec.foreColor[k] = 0;
    }
    rec.hostSig = PI_FOURCC('L', 'u', 's', 'H');
    rec.imageMode = in.planes == 3 ? plugInModeRGBColor : plugInModeGrayScale;
    rec.imageHRes = rec.imageVRes = 72 * kUnitRate;
    rec.wholeSize = rec.imageSize;
    s->platform.hwnd = options.hostWindow;
    rec.platformData = &s->platform;
    rec.bufferProcs = options.offerBufferProcs ? &s->bufferProcs : nullptr;
    rec.handleProcs = options.offerHandleProcs ? &s->handleProcs : nullptr;
    rec.displayPixels = options.displayPixels != nullptr
                            ? options.displayPixels
                            : (options.offerDisplayPixels ? HostDisplayPixels : nullptr);
    rec.colorServices = options.offerColorServices && !options.strict ? HostColorServices : nullptr;
    rec.advanceState = options.offerAdvanceState ? HostAdvanceState : nullptr;
    rec.supportsPadding = 1;
    rec.inputPadding = rec.outputPadding = rec.maskPadding = -1;
    rec.samplingSupport = 2;  // fractional sampling
    rec.inputRate = rec.maskRate = kUnitRate;
    rec.inColumnBytes = rec.outColumnBytes = (int32)in.planes;
    rec.inPlaneBytes = rec.outPlaneBytes = 1;
    rec.depth = 8;

    s->descriptorParameters = PIDescriptorParameters{};
    s->descriptorParameters.descriptorParametersVersion = 0;
    s->descriptorParameters.playInfo = options.playInfo;
    s->descriptorParameters.recordInfo = 0;
    s->descriptorParameters.readDescriptorProcs = &s->readProcs;
    s->descriptorParameters.writeDescriptorProcs = &s->writeProcs;
    if (options.playDescriptor != nullptr) {
        std::vector<StoredItem> items;
        for (const HostDescriptorItem& item : *options.playDescriptor)
            items.push_back(StoredItem{item.key, item.type, item.unit, item.value, item.number});
        s->descriptorParameters.descriptor = StoreItems(items);
    }
    rec.descriptorParameters =
        options.offerDescriptors && !options.strict ? &s->descriptorParameters : nullptr;
    // No suite-lookup service: the basic suite pointer stays null.
    rec.sSPBasic = nullptr;
    return noErr;
}

}  // namespace

int16 CallHostSelector(HostSession* session, int16 selector) {
    ActiveSession scope(session);
    int16 result = 0;
    session->selector = selector;
    // Output served during start belongs to the dialog's previews; the last
    // window start asks for is the run's first.
    session->keepOutput = selector != filterSelectorStart;
    session->inModuleCall = true;
    session->entry(selector, &session->record, &session->data, &result);
    session->inModuleCall = false;
    if (session->options.strict) CheckAfterCall(session, selector);
    if (selector == filterSelectorStart) {
        session->keepOutput = true;
        if (session->pending.active) session->pending.keep = session->pending.fullSize;
    }
    return result;
}

FilterRecord* HostRecord(HostSession* session) {
    return &session->record;
}

namespace {

// The selectors of a run over the prepared session, up to finish.
int16 RunPrepared(HostSession* session, const HostOptions& options) {
    int16 result = noErr;
    if (options.runParametersSelector || options.strict)
        result = CallHostSelector(session, filterSelectorParameters);
    if (result == noErr) result = CallHostSelector(session, filterSelectorPrepare);
    if (result == noErr) result = CallHostSelector(session, filterSelectorStart);
    if (result == noErr) {
        if (options.offerAdvanceState) {
            result = CallHostSelector(session, filterSelectorContinue);
        } else {
            // One exchange per continue call, until no window is asked for.
            // The bound only stops a module that never finishes.
            const int64_t limit = 16 * ((int64_t)session->source.height + 8) + 1000;
            for (int64_t call = 0; result == noErr && !WindowsEmpty(session->record); ++call) {
                if (call >= limit) {
                    result = kHostParamErr;
                    break;
                }
                {
                    ActiveSession scope(session);
                    session->selector = filterSelectorContinue;
                    result = ServeWindows(session, false);
                }
                if (result == noErr) result = CallHostSelector(session, filterSelectorContinue);
            }
        }
    }
    {
        ActiveSession scope(session);
        if (result == noErr) CommitPendingOutput(session);
        RetireWindows(session);
        EndProgressBar(session, result == noErr);
        if (result == noErr && options.strict) CheckProgressAtEnd(session);
    }
    if (result == noErr) {
        result = CallHostSelector(session, filterSelectorFinish);
        ActiveSession scope(session);
        session->recorded.clear();
        for (const StoredItem& item : LoadItems(session->descriptorParameters.descriptor))
            session->recorded.push_back(
                HostDescriptorItem{item.key, item.type, item.unit, item.value, item.number});
    }
    return result;
}

}  // namespace

int16 RunHostFilter(HostSession* session, const HostImage& in, const HostOptions& options, HostImage* out) {
    int16 result = PrepareHostRecord(session, in, options);
    if (result == noErr) result = RunPrepared(session, options);
    if (out != nullptr) {
        if (result == noErr && session->record.autoMask) ApplyAutoMask(session);
        *out = result == noErr ? session->working : session->source;
    }
    return result;
}

int16 RunHostFilterInPlace(HostSession* session, HostImage* image, const HostOptions& options) {
    activeSession = session;
    HostSession* s = session;
    Rect f;
    if (image == nullptr || !ImageAcceptable(*image, options, &f)) return kHostParamErr;
    s->inPlace = true;
    s->source = std::move(*image);
    s->working = HostImage{};
    s->mask.clear();
    s->maskPixels = options.mask;
    int16 result = PrepareRecord(s, f, options);
    if (result == noErr) result = RunPrepared(session, options);
    *image = std::move(s->source);
    s->source = HostImage{};
    s->maskPixels = nullptr;
    s->inPlace = false;
    s->rowsCommitted.clear();
    return result;
}

const std::vector<HostExchange>& HostExchanges(const HostSession* session) {
    return session->exchanges;
}
const std::vector<HostProgressReport>& HostProgressReports(const HostSession* session) {
    return session->progress;
}
std::vector<HostDescriptorItem> HostRecordedDescriptor(const HostSession* session) {
    return session->recorded;
}
int32 HostBuffersInUse(const HostSession* session) {
    return (int32)session->buffers.size();
}
int32 HostHandlesInUse(const HostSession* session) {
    return (int32)session->handles.size();
}
intptr_t HostDataValue(const HostSession* session) {
    return session->data;
}
int32 HostDisplayCount(const HostSession* session) {
    return session->displayCount;
}
const HostDisplay& HostLastDisplay(const HostSession* session) {
    return session->lastDisplay;
}
const std::vector<HostColourRequest>& HostColourRequests(const HostSession* session) {
    return session->colourRequests;
}
