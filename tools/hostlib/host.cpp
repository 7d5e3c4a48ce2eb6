// The host: record set-up, the callback suites, window serving and the
// selector sequence. Callbacks of the interface carry no context, so the
// session being driven is module-wide state here (one call at a time).
#include "host.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>

#if defined(_WIN32)
#include <io.h>
#define HOST_ISATTY(fd) _isatty(fd)
#define HOST_FILENO(f) _fileno(f)
#else
#include <unistd.h>
#define HOST_ISATTY(fd) isatty(fd)
#define HOST_FILENO(f) fileno(f)
#endif

namespace {

const uint32 kHandleTag = PI_FOURCC('H', 'h', 'n', 'd');
const uint32 kTypeUnitFloat = PI_FOURCC('U', 'n', 't', 'F');
const uint32 kTypeEnumerated = PI_FOURCC('e', 'n', 'u', 'm');
const uint32 kTypeBoolean = PI_FOURCC('b', 'o', 'o', 'l');
const int32 kBufferSpace = 256 * 1024 * 1024;
const Fixed kUnitRate = 65536;

// A handle: the master pointer comes first, so a Handle is the block itself.
struct HandleBlock {
    char* data;
    int32 size;
    int32 locks;
    uint32 tag;
};

struct HostBuffer {
    char* data;
    int32 size;
};

// A descriptor item as stored in a descriptor handle: fixed 24 bytes.
struct StoredItem {
    uint32 key;
    uint32 type;
    uint32 unit;
    uint32 value;
    double number;
};

struct ReadToken {
    std::vector<StoredItem> items;
    size_t next = 0;
    bool haveCurrent = false;
    StoredItem current{};
    std::vector<DescriptorKeyID> wanted;
    std::vector<bool> seen;
};

struct WriteToken {
    std::vector<StoredItem> items;
};

// The window whose output the module may be writing.
struct PendingOutput {
    bool active = false;
    bool keep = false;  // false: a preview proxy, shown but not kept
    Rect rect = {0, 0, 0, 0};
    int16 loPlane = 0;
    int16 hiPlane = 0;
};

volatile sig_atomic_t abortRequested = 0;

}  // namespace

struct HostSession {
    EntryPointProc entry = nullptr;
    FilterRecord record{};
    intptr_t data = 0;
    BufferProcs bufferProcs{};
    HandleProcs handleProcs{};
    ReadDescriptorProcs readProcs{};
    WriteDescriptorProcs writeProcs{};
    PIDescriptorParameters descriptorParameters{};
    PlatformData platform{};

    std::set<HandleBlock*> handles;
    std::set<HostBuffer*> buffers;

    // The run in progress.
    HostImage source;
    HostImage working;
    std::vector<uint8> mask;
    HostOptions options;
    std::vector<uint8> inBuffer, outBuffer, maskBuffer;
    PendingOutput pending;
    bool keepOutput = false;
    int16 selector = 0;
    int32 bufferAllocations = 0;
    int32 abortChecks = 0;
    int32 advanceCalls = 0;
    bool barShown = false;
    int barPercent = -1;  // the percentage the bar shows, -1 before the first

    std::vector<HostExchange> exchanges;
    std::vector<HostProgressReport> progress;
    std::vector<HostDescriptorItem> recorded;
};

namespace {

HostSession* active = nullptr;

// ---- Handles -------------------------------------------------------------

HandleBlock* BlockOf(Handle h) {
    HandleBlock* block = (HandleBlock*)h;
    if (block == nullptr || active == nullptr || active->handles.count(block) == 0) return nullptr;
    return block;
}

Handle PI_CALL HostNewHandle(int32 size) {
    if (active == nullptr || size < 0) return nullptr;
    char* data = (char*)calloc(1, size > 0 ? (size_t)size : 1);
    if (data == nullptr) return nullptr;
    HandleBlock* block = new HandleBlock{data, size, 0, kHandleTag};
    active->handles.insert(block);
    return (Handle)block;
}

void PI_CALL HostDisposeHandle(Handle h) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr) return;
    active->handles.erase(block);
    free(block->data);
    block->tag = 0;
    delete block;
}

int32 PI_CALL HostGetHandleSize(Handle h) {
    HandleBlock* block = BlockOf(h);
    return block == nullptr ? 0 : block->size;
}

OSErr PI_CALL HostSetHandleSize(Handle h, int32 size) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr) return nilHandleErr;
    if (size < 0 || block->locks > 0) return memFullErr;
    char* data = (char*)realloc(block->data, size > 0 ? (size_t)size : 1);
    if (data == nullptr) return memFullErr;
    if (size > block->size) memset(data + block->size, 0, (size_t)(size - block->size));
    block->data = data;
    block->size = size;
    return noErr;
}

Ptr PI_CALL HostLockHandle(Handle h, Boolean) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr) return nullptr;
    ++block->locks;
    return block->data;
}

void PI_CALL HostUnlockHandle(Handle h) {
    HandleBlock* block = BlockOf(h);
    if (block != nullptr && block->locks > 0) --block->locks;
}

void PI_CALL HostRecoverSpace(int32) {}

void FreeAllHandles(HostSession* session) {
    for (HandleBlock* block : session->handles) {
        free(block->data);
        delete block;
    }
    session->handles.clear();
}

// ---- Buffers -------------------------------------------------------------

OSErr PI_CALL HostAllocateBuffer(int32 size, BufferID* id) {
    if (id != nullptr) *id = nullptr;
    if (active == nullptr || id == nullptr || size < 0) return memFullErr;
    const int32 allowed = active->options.bufferAllocationsAllowed;
    if (allowed >= 0 && active->bufferAllocations >= allowed) return memFullErr;
    char* data = (char*)malloc(size > 0 ? (size_t)size : 1);
    if (data == nullptr) return memFullErr;
    ++active->bufferAllocations;
    HostBuffer* buffer = new HostBuffer{data, size};
    active->buffers.insert(buffer);
    *id = (BufferID)buffer;
    return noErr;
}

HostBuffer* BufferOf(BufferID id) {
    HostBuffer* buffer = (HostBuffer*)id;
    if (buffer == nullptr || active == nullptr || active->buffers.count(buffer) == 0) return nullptr;
    return buffer;
}

Ptr PI_CALL HostLockBuffer(BufferID id, Boolean) {
    HostBuffer* buffer = BufferOf(id);
    return buffer == nullptr ? nullptr : buffer->data;
}

void PI_CALL HostUnlockBuffer(BufferID) {}

void PI_CALL HostFreeBuffer(BufferID id) {
    HostBuffer* buffer = BufferOf(id);
    if (buffer == nullptr) return;
    active->buffers.erase(buffer);
    free(buffer->data);
    delete buffer;
}

int32 PI_CALL HostBufferSpace() {
    return kBufferSpace;
}

void FreeAllBuffers(HostSession* session) {
    for (HostBuffer* buffer : session->buffers) {
        free(buffer->data);
        delete buffer;
    }
    session->buffers.clear();
}

// ---- Descriptors ---------------------------------------------------------

Handle StoreItems(const std::vector<StoredItem>& items) {
    Handle h = HostNewHandle((int32)(items.size() * sizeof(StoredItem)));
    if (h != nullptr && !items.empty()) memcpy(*h, items.data(), items.size() * sizeof(StoredItem));
    return h;
}

std::vector<StoredItem> LoadItems(Handle h) {
    std::vector<StoredItem> items;
    HandleBlock* block = BlockOf(h);
    if (block == nullptr) return items;
    items.resize((size_t)block->size / sizeof(StoredItem));
    if (!items.empty()) memcpy(items.data(), block->data, items.size() * sizeof(StoredItem));
    return items;
}

PIReadDescriptor PI_CALL HostOpenRead(PIDescriptorHandle descriptor, DescriptorKeyIDArray keys) {
    if (BlockOf(descriptor) == nullptr) return nullptr;
    ReadToken* token = new ReadToken;
    token->items = LoadItems(descriptor);
    for (int i = 0; keys != nullptr && keys[i] != 0; ++i) token->wanted.push_back(keys[i]);
    token->seen.assign(token->wanted.size(), false);
    return (PIReadDescriptor)token;
}

OSErr PI_CALL HostCloseRead(PIReadDescriptor descriptor) {
    ReadToken* token = (ReadToken*)descriptor;
    if (token == nullptr) return noErr;
    OSErr err = noErr;
    for (bool seen : token->seen) {
        if (!seen) err = errMissingParameter;
    }
    delete token;
    if (active != nullptr && active->options.readCloseError != 0) err = active->options.readCloseError;
    return err;
}

Boolean PI_CALL HostGetKey(PIReadDescriptor descriptor, DescriptorKeyID* key, DescType* type, int32* flags) {
    ReadToken* token = (ReadToken*)descriptor;
    if (token == nullptr || token->next >= token->items.size()) return false;
    token->current = token->items[token->next++];
    token->haveCurrent = true;
    for (size_t i = 0; i < token->wanted.size(); ++i) {
        if (token->wanted[i] == token->current.key) token->seen[i] = true;
    }
    if (key != nullptr) *key = token->current.key;
    if (type != nullptr) *type = token->current.type;
    if (flags != nullptr) *flags = 0;
    return true;
}

const StoredItem* CurrentOfType(PIReadDescriptor descriptor, uint32 type) {
    ReadToken* token = (ReadToken*)descriptor;
    if (token == nullptr || !token->haveCurrent || token->current.type != type) return nullptr;
    return &token->current;
}

OSErr PI_CALL HostGetUnitFloat(PIReadDescriptor descriptor, DescUnitID* unit, real64* value) {
    const StoredItem* item = CurrentOfType(descriptor, kTypeUnitFloat);
    if (item == nullptr) return kHostParamErr;
    if (unit != nullptr) *unit = item->unit;
    if (value != nullptr) *value = item->number;
    return noErr;
}

OSErr PI_CALL HostGetEnumerated(PIReadDescriptor descriptor, DescEnum* value) {
    const StoredItem* item = CurrentOfType(descriptor, kTypeEnumerated);
    if (item == nullptr) return kHostParamErr;
    if (value != nullptr) *value = item->value;
    return noErr;
}

OSErr PI_CALL HostGetBoolean(PIReadDescriptor descriptor, Boolean* value) {
    const StoredItem* item = CurrentOfType(descriptor, kTypeBoolean);
    if (item == nullptr) return kHostParamErr;
    if (value != nullptr) *value = (Boolean)(item->value != 0);
    return noErr;
}

PIWriteDescriptor PI_CALL HostOpenWrite() {
    return (PIWriteDescriptor) new WriteToken;
}

OSErr PI_CALL HostCloseWrite(PIWriteDescriptor descriptor, PIDescriptorHandle* result) {
    WriteToken* token = (WriteToken*)descriptor;
    if (result != nullptr) *result = nullptr;
    if (token == nullptr) return kHostParamErr;
    Handle h = StoreItems(token->items);
    delete token;
    if (h == nullptr) return memFullErr;
    if (result != nullptr) {
        *result = h;
    } else {
        HostDisposeHandle(h);
    }
    return noErr;
}

OSErr PutItem(PIWriteDescriptor descriptor, const StoredItem& item) {
    WriteToken* token = (WriteToken*)descriptor;
    if (token == nullptr) return kHostParamErr;
    token->items.push_back(item);
    return noErr;
}

OSErr PI_CALL HostPutUnitFloat(PIWriteDescriptor descriptor, DescriptorKeyID key, DescUnitID unit,
                               const real64* value) {
    return PutItem(descriptor, StoredItem{key, kTypeUnitFloat, unit, 0, value != nullptr ? *value : 0.0});
}

OSErr PI_CALL HostPutEnumerated(PIWriteDescriptor descriptor, DescriptorKeyID key, DescType type,
                                DescEnum value) {
    return PutItem(descriptor, StoredItem{key, kTypeEnumerated, type, value, 0.0});
}

OSErr PI_CALL HostPutBoolean(PIWriteDescriptor descriptor, DescriptorKeyID key, Boolean value) {
    return PutItem(descriptor, StoredItem{key, kTypeBoolean, 0, value != 0 ? 1u : 0u, 0.0});
}

// ---- Progress and abort --------------------------------------------------

bool ProgressBarWanted() {
    return active->options.showProgress && HOST_ISATTY(HOST_FILENO(stderr));
}

// Draws the bar at a percentage, only when it changes (a render reports
// every row of every pass).
void DrawProgressBar(HostSession* s, int percent) {
    if (percent == s->barPercent) return;
    const int kWidth = 40;
    const int filled = percent * kWidth / 100;
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    fprintf(stderr, "\r[%s] %3d%%", bar, percent);
    fflush(stderr);
    s->barShown = true;
    s->barPercent = percent;
}

void PI_CALL HostProgress(int32 done, int32 total) {
    if (active == nullptr) return;
    active->progress.push_back(HostProgressReport{done, total});
    if (ProgressBarWanted() && total > 0) {
        // The module's steps need not end at its total (they may pass it or
        // stop short); the bar stays within 0..100 % and a finished run
        // shows 100 %.
        const int64_t shown = std::clamp<int64_t>(done, 0, total);
        DrawProgressBar(active, (int)(shown * 100 / total));
    }
    if (active->options.onProgress) active->options.onProgress(done, total);
}

Boolean PI_CALL HostTestAbort() {
    if (abortRequested) return true;
    if (active == nullptr) return false;
    const int32 after = active->options.abortAfterChecks;
    const int32 check = active->abortChecks++;
    return after >= 0 && check >= after;
}

// ---- Windows -------------------------------------------------------------

bool EmptyRect(const Rect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

int32 Clamp(int32 v, int32 lo, int32 hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Image coordinate of window coordinate c at a 16.16 sampling rate.
int32 Sample(int32 c, Fixed rate) {
    return (int32)(((int64_t)c * rate) >> 16);
}

// Copies the pending output window into the working image when it is kept.
void CommitPendingOutput(HostSession* s) {
    PendingOutput& p = s->pending;
    if (p.active && p.keep && !s->outBuffer.empty()) {
        const Rect& r = p.rect;
        const int32 cols = r.right - r.left;
        const int32 n = p.hiPlane - p.loPlane + 1;
        const bool wholeRows =
            r.left >= 0 && r.right <= s->working.width && p.loPlane == 0 && n == s->working.planes;
        for (int32 y = r.top; y < r.bottom; ++y) {
            if (y < 0 || y >= s->working.height) continue;
            if (wholeRows) {
                // The window's row lies inside the image with every plane: one copy.
                memcpy(&s->working.pixels[((size_t)y * s->working.width + r.left) * n],
                       &s->outBuffer[(size_t)(y - r.top) * cols * n], (size_t)cols * n);
                continue;
            }
            for (int32 x = r.left; x < r.right; ++x) {
                if (x < 0 || x >= s->working.width) continue;
                const uint8* from = &s->outBuffer[((size_t)(y - r.top) * cols + (x - r.left)) * n];
                uint8* to = &s->working.pixels[((size_t)y * s->working.width + x) * s->working.planes];
                for (int32 k = 0; k < n; ++k) to[p.loPlane + k] = from[k];
            }
        }
    }
    p = PendingOutput{};
}

bool PlaneRangeValid(const HostSession* s, int16 lo, int16 hi) {
    return lo >= 0 && hi >= lo && hi < s->source.planes;
}

// Fills buffer with the window of the image at the rate, planes lo..hi.
// Padding -1 replicates edge pixels, 0..255 pads with that value, -3 asks
// for an error; anything else replicates.
OSErr SampleWindow(const uint8* pixels, int32 width, int32 height, int32 planes, const Rect& r, int16 lo,
                   int16 hi, Fixed rate, int16 padding, std::vector<uint8>* buffer) {
    const int32 cols = r.right - r.left;
    const int32 rows = r.bottom - r.top;
    const int32 n = hi - lo + 1;
    buffer->assign((size_t)cols * rows * n, 0);
    const bool wholeRows = rate == 65536 && r.left >= 0 && r.right <= width && lo == 0 && n == planes;
    for (int32 j = 0; j < rows; ++j) {
        if (wholeRows && r.top + j >= 0 && r.top + j < height) {
            // At full rate a row inside the image with every plane is one copy.
            memcpy(&(*buffer)[(size_t)j * cols * n], &pixels[((size_t)(r.top + j) * width + r.left) * planes],
                   (size_t)cols * n);
            continue;
        }
        for (int32 i = 0; i < cols; ++i) {
            int32 y = Sample(r.top + j, rate);
            int32 x = Sample(r.left + i, rate);
            uint8* to = &(*buffer)[((size_t)j * cols + i) * n];
            const bool inside = x >= 0 && y >= 0 && x < width && y < height;
            if (!inside && padding == -3) return kHostParamErr;
            if (!inside && padding >= 0 && padding <= 255) {
                for (int32 k = 0; k < n; ++k) to[k] = (uint8)padding;
                continue;
            }
            x = Clamp(x, 0, width - 1);
            y = Clamp(y, 0, height - 1);
            const uint8* from = &pixels[((size_t)y * width + x) * planes];
            for (int32 k = 0; k < n; ++k) to[k] = from[lo + k];
        }
    }
    return noErr;
}

// Serves the windows the record asks for: the output written into the last
// window is taken first, then input, output and mask buffers are filled.
OSErr ServeWindows(HostSession* s, bool byAdvanceState) {
    FilterRecord& rec = s->record;
    CommitPendingOutput(s);
    rec.inData = rec.outData = rec.maskData = nullptr;
    rec.inRowBytes = rec.outRowBytes = rec.maskRowBytes = 0;

    HostExchange exchange;
    exchange.selector = s->selector;
    exchange.byAdvanceState = byAdvanceState;
    exchange.inRect = rec.inRect;
    exchange.outRect = rec.outRect;
    exchange.maskRect = rec.maskRect;
    exchange.inLoPlane = rec.inLoPlane;
    exchange.inHiPlane = rec.inHiPlane;
    exchange.inputRate = rec.inputRate;
    exchange.maskRate = rec.maskRate;

    if (byAdvanceState && s->options.failAdvanceStateAt >= 0 &&
        s->advanceCalls - 1 == s->options.failAdvanceStateAt) {
        s->exchanges.push_back(exchange);
        return s->options.advanceStateError;
    }

    const Fixed inRate = rec.inputRate > 0 ? rec.inputRate : kUnitRate;
    if (!EmptyRect(rec.inRect)) {
        if (!PlaneRangeValid(s, rec.inLoPlane, rec.inHiPlane)) return kHostParamErr;
        const HostImage& src = s->source;
        OSErr err = SampleWindow(src.pixels.data(), src.width, src.height, src.planes, rec.inRect,
                                 rec.inLoPlane, rec.inHiPlane, inRate, rec.inputPadding, &s->inBuffer);
        if (err != noErr) return err;
        rec.inData = s->inBuffer.data();
        rec.inRowBytes = (rec.inRect.right - rec.inRect.left) * (rec.inHiPlane - rec.inLoPlane + 1);
    }
    if (!EmptyRect(rec.outRect)) {
        if (!PlaneRangeValid(s, rec.outLoPlane, rec.outHiPlane)) return kHostParamErr;
        // The output starts as the image holds it, so untouched pixels stay.
        const HostImage& work = s->working;
        OSErr err = SampleWindow(work.pixels.data(), work.width, work.height, work.planes, rec.outRect,
                                 rec.outLoPlane, rec.outHiPlane, kUnitRate, -1, &s->outBuffer);
        if (err != noErr) return err;
        rec.outData = s->outBuffer.data();
        rec.outRowBytes = (rec.outRect.right - rec.outRect.left) * (rec.outHiPlane - rec.outLoPlane + 1);
        s->pending.active = true;
        s->pending.keep = s->keepOutput;
        s->pending.rect = rec.outRect;
        s->pending.loPlane = rec.outLoPlane;
        s->pending.hiPlane = rec.outHiPlane;
    }
    if (rec.haveMask && !EmptyRect(rec.maskRect)) {
        const Fixed maskRate = rec.maskRate > 0 ? rec.maskRate : kUnitRate;
        OSErr err = SampleWindow(s->mask.data(), s->source.width, s->source.height, 1, rec.maskRect, 0, 0,
                                 maskRate, rec.maskPadding, &s->maskBuffer);
        if (err != noErr) return err;
        rec.maskData = s->maskBuffer.data();
        rec.maskRowBytes = rec.maskRect.right - rec.maskRect.left;
        exchange.maskServed = true;
    }
    s->exchanges.push_back(exchange);
    if (s->options.onExchange) s->options.onExchange();
    return noErr;
}

int16 PI_CALL HostAdvanceState() {
    if (active == nullptr) return kHostParamErr;
    ++active->advanceCalls;
    return ServeWindows(active, true);
}

bool WindowsEmpty(const FilterRecord& rec) {
    return EmptyRect(rec.inRect) && EmptyRect(rec.outRect) && EmptyRect(rec.maskRect);
}

// ---- The finished image --------------------------------------------------

// Outside the filter rectangle and the selection the image keeps its
// pixels; a pixel of coverage m blends filtered and original by m / 255.
void ApplyAutoMask(HostSession* s) {
    const Rect& f = s->record.filterRect;
    HostImage& out = s->working;
    const HostImage& src = s->source;
    for (int32 y = 0; y < out.height; ++y) {
        for (int32 x = 0; x < out.width; ++x) {
            const bool inside = y >= f.top && y < f.bottom && x >= f.left && x < f.right;
            const int32 m = !inside ? 0 : (s->mask.empty() ? 255 : s->mask[(size_t)y * out.width + x]);
            const size_t at = ((size_t)y * out.width + x) * out.planes;
            for (int32 k = 0; k < out.planes; ++k) {
                const int32 filtered = out.pixels[at + k];
                const int32 original = src.pixels[at + k];
                out.pixels[at + k] = (uint8)((filtered * m + original * (255 - m) + 127) / 255);
            }
        }
    }
}

void SetUpSuites(HostSession* s) {
    s->handleProcs.handleProcsVersion = 1;
    s->handleProcs.numHandleProcs = 8;
    s->handleProcs.newProc = HostNewHandle;
    s->handleProcs.disposeProc = HostDisposeHandle;
    s->handleProcs.getSizeProc = HostGetHandleSize;
    s->handleProcs.setSizeProc = HostSetHandleSize;
    s->handleProcs.lockProc = HostLockHandle;
    s->handleProcs.unlockProc = HostUnlockHandle;
    s->handleProcs.recoverSpaceProc = HostRecoverSpace;
    s->handleProcs.disposeRegularHandleProc = HostDisposeHandle;

    s->bufferProcs.bufferProcsVersion = 2;
    s->bufferProcs.numBufferProcs = 5;
    s->bufferProcs.allocateProc = HostAllocateBuffer;
    s->bufferProcs.lockProc = HostLockBuffer;
    s->bufferProcs.unlockProc = HostUnlockBuffer;
    s->bufferProcs.freeProc = HostFreeBuffer;
    s->bufferProcs.spaceProc = HostBufferSpace;

    s->readProcs.readDescriptorProcsVersion = 0;
    s->readProcs.numReadDescriptorProcs = 18;
    s->readProcs.openReadDescriptorProc = HostOpenRead;
    s->readProcs.closeReadDescriptorProc = HostCloseRead;
    s->readProcs.getKeyProc = HostGetKey;
    s->readProcs.getUnitFloatProc = HostGetUnitFloat;
    s->readProcs.getBooleanProc = HostGetBoolean;
    s->readProcs.getEnumeratedProc = HostGetEnumerated;

    s->writeProcs.writeDescriptorProcsVersion = 0;
    s->writeProcs.numWriteDescriptorProcs = 16;
    s->writeProcs.openWriteDescriptorProc = HostOpenWrite;
    s->writeProcs.closeWriteDescriptorProc = HostCloseWrite;
    s->writeProcs.putUnitFloatProc = HostPutUnitFloat;
    s->writeProcs.putBooleanProc = HostPutBoolean;
    s->writeProcs.putEnumeratedProc = HostPutEnumerated;
}

// Makes this session the one the callbacks serve, for the scope.
struct ActiveSession {
    HostSession* previous;
    explicit ActiveSession(HostSession* s) : previous(active) { active = s; }
    ~ActiveSession() { active = previous; }
};

void DisposeDescriptor(HostSession* s) {
    HostDisposeHandle(s->descriptorParameters.descriptor);
    s->descriptorParameters.descriptor = nullptr;
}

void EndProgressBar(HostSession* s, bool finished) {
    if (s->barShown) {
        if (finished) DrawProgressBar(s, 100);
        fputc('\n', stderr);
    }
    s->barShown = false;
    s->barPercent = -1;
}

}  // namespace

HostSession* NewHostSession(EntryPointProc entry) {
    HostSession* s = new HostSession;
    s->entry = entry;
    SetUpSuites(s);
    return s;
}

void DeleteHostSession(HostSession* session) {
    if (session == nullptr) return;
    // The host drops the module: its data value, settings and any buffers
    // and handles still held go with it.
    FreeAllBuffers(session);
    FreeAllHandles(session);
    if (active == session) active = nullptr;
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

int16 PrepareHostRecord(HostSession* session, const HostImage& in, const HostOptions& options) {
    // The prepared session serves callbacks also between selector calls.
    active = session;
    HostSession* s = session;
    if (in.width <= 0 || in.height <= 0 || in.width > 30000 || in.height > 30000 ||
        (in.planes != 1 && in.planes != 3) || in.pixels.size() != (size_t)in.width * in.height * in.planes)
        return kHostParamErr;
    Rect f = options.filterRect;
    if (f.top == 0 && f.left == 0 && f.bottom == 0 && f.right == 0)
        f = Rect{0, 0, (int16)in.height, (int16)in.width};
    if (f.top < 0 || f.left < 0 || f.bottom > in.height || f.right > in.width || EmptyRect(f))
        return kHostParamErr;

    s->options = options;
    s->source = in;
    s->working = in;
    s->mask.clear();
    if (options.mask != nullptr) s->mask.assign(options.mask, options.mask + (size_t)in.width * in.height);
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
    rec.displayPixels = options.displayPixels;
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
    rec.descriptorParameters = options.offerDescriptors ? &s->descriptorParameters : nullptr;
    return noErr;
}

int16 CallHostSelector(HostSession* session, int16 selector) {
    ActiveSession scope(session);
    int16 result = 0;
    session->selector = selector;
    // Output served during start belongs to the dialog's previews; the last
    // window start asks for is the run's first.
    session->keepOutput = selector != filterSelectorStart;
    session->entry(selector, &session->record, &session->data, &result);
    if (selector == filterSelectorStart) {
        session->keepOutput = true;
        if (session->pending.active) session->pending.keep = true;
    }
    return result;
}

FilterRecord* HostRecord(HostSession* session) {
    return &session->record;
}

int16 RunHostFilter(HostSession* session, const HostImage& in, const HostOptions& options, HostImage* out) {
    int16 result = PrepareHostRecord(session, in, options);
    if (result == noErr && options.runParametersSelector)
        result = CallHostSelector(session, filterSelectorParameters);
    if (result == noErr) result = CallHostSelector(session, filterSelectorPrepare);
    if (result == noErr) result = CallHostSelector(session, filterSelectorStart);
    if (result == noErr) {
        if (options.offerAdvanceState) {
            result = CallHostSelector(session, filterSelectorContinue);
        } else {
            // One exchange per continue call, until no window is asked for.
            // The bound only stops a module that never finishes.
            const int64_t limit = 16 * ((int64_t)in.height + 8) + 1000;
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
        EndProgressBar(session, result == noErr);
    }
    if (result == noErr) {
        result = CallHostSelector(session, filterSelectorFinish);
        ActiveSession scope(session);
        session->recorded.clear();
        for (const StoredItem& item : LoadItems(session->descriptorParameters.descriptor))
            session->recorded.push_back(
                HostDescriptorItem{item.key, item.type, item.unit, item.value, item.number});
    }
    if (out != nullptr) {
        if (result == noErr && session->record.autoMask) ApplyAutoMask(session);
        *out = result == noErr ? session->working : session->source;
    }
    return result;
}

void RequestHostAbort() {
    abortRequested = 1;
}
void ClearHostAbort() {
    abortRequested = 0;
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
