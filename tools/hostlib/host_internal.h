// The host's own records, shared by the files of the host library: the
// session being driven and the blocks behind handles, buffers and
// descriptors. Callbacks of the interface carry no context, so the session
// being driven is module-wide state (one call at a time).
#pragma once
#include <signal.h>

#include <set>
#include <vector>

#include "host.h"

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
    bool guarded;  // made by the strict host, from guarded memory
};

struct HostBuffer {
    char* data;
    int32 size;
    bool guarded;
};

// A descriptor item as stored in a descriptor handle: fixed 24 bytes.
struct StoredItem {
    uint32 key;
    uint32 type;
    uint32 unit;
    uint32 value;
    double number;
};

// The window whose output the module may be writing.
struct PendingOutput {
    bool active = false;
    bool keep = false;  // false: a preview proxy, shown but not kept
    Rect rect = {0, 0, 0, 0};
    int16 loPlane = 0;
    int16 hiPlane = 0;
    bool fullSize = false;  // served at rate 1, so it can be kept
};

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
    // What the strict host took back, to tell a stale handle from a stranger.
    std::set<HandleBlock*> disposedHandles;
    std::set<HostBuffer*> freedBuffers;
    bool guardedMemory = false;  // some block came from guarded memory
    bool inModuleCall = false;   // the module's entry point is running
    std::vector<std::string> violations;
    // The strict host's row windows: guarded copies of the buffers below.
    void* inWindow = nullptr;
    void* outWindow = nullptr;
    void* maskWindow = nullptr;
    // Progress of the run, as the strict host checks it.
    bool progressSeen = false;
    int32 lastDone = 0;
    int32 lastTotal = 0;

    // The run in progress.
    HostImage source;
    HostImage working;  // empty in place: the output is written over source
    std::vector<uint8> mask;
    const uint8* maskPixels = nullptr;  // the selection served: mask's, or the caller's in place
    bool inPlace = false;
    std::vector<uint8> rowsCommitted;  // in place: 1 for each row whose output was taken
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
    HostDisplay lastDisplay;
    int32 displayCount = 0;
    std::vector<HostColourRequest> colourRequests;
};

extern HostSession* activeSession;
extern volatile sig_atomic_t abortRequested;

// Makes this session the one the callbacks serve, for the scope.
struct ActiveSession {
    HostSession* previous;
    explicit ActiveSession(HostSession* s) : previous(activeSession) { activeSession = s; }
    ~ActiveSession() { activeSession = previous; }
};

// Strict host: records a violation of the module's (only while the module
// runs in a strict session).
bool CheckingModule(const HostSession* s);
void AddViolation(HostSession* s, const std::string& text);
// Copies a window's data into a fresh guarded block; retires them all.
void* GuardWindow(HostSession* s, void** slot, const std::vector<uint8>& data, const char* what);
void RetireWindows(HostSession* s);

// Handles.
HandleBlock* BlockOf(Handle h);
Handle PI_CALL HostNewHandle(int32 size);
void PI_CALL HostDisposeHandle(Handle h);
void SetUpHandleProcs(HostSession* s);
// The strict host moves every unlocked block between calls, as movable
// memory may move: the module reaches a block again only through its handle.
void MoveUnlockedHandles(HostSession* s);
void FreeAllHandles(HostSession* s);

// Buffers.
void SetUpBufferProcs(HostSession* s);
void FreeAllBuffers(HostSession* s);

// Descriptors.
void SetUpDescriptorProcs(HostSession* s);
Handle StoreItems(const std::vector<StoredItem>& items);
std::vector<StoredItem> LoadItems(Handle h);

// Progress and abort.
void PI_CALL HostProgress(int32 done, int32 total);
Boolean PI_CALL HostTestAbort();
void EndProgressBar(HostSession* s, bool finished);

// Row windows and proxies.
int16 PI_CALL HostAdvanceState();
OSErr ServeWindows(HostSession* s, bool byAdvanceState);
void CommitPendingOutput(HostSession* s);
bool EmptyRect(const Rect& r);

// Display and colour services.
OSErr PI_CALL HostDisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32 dstRow, int32 dstCol,
                                void* platformContext);
// Draws rows x cols pixels of planes 1 or 3 (top row first) into the device
// context at (dstRow, dstCol); does nothing without a window system.
void DrawHostPixels(const uint8* pixels, int32 rows, int32 cols, int32 planes, int32 dstRow, int32 dstCol,
                    void* platformContext);
OSErr PI_CALL HostColorServices(ColorServicesInfo* info);
OSErr SampleHostPixels(const uint8* pixels, int32 width, int32 height, int32 planes, const Rect& r, int16 lo,
                       int16 hi, Fixed rate, int16 padding, HostSampling sampling,
                       std::vector<uint8>* buffer);

// The image the output goes into: working, or source when in place.
inline HostImage& OutputImage(HostSession* s) {
    return s->inPlace ? s->source : s->working;
}

// out[i] = filtered[i] blended with original[i] by the coverage of its pixel
// (m / 255, rounded: 255 keeps the filtered sample, 0 the original) for count
// pixels of planes samples; null coverage is 255 throughout. out may be
// either of the others.
void BlendByCoverage(uint8* out, const uint8* filtered, const uint8* original, const uint8* coverage,
                     int32 count, int32 planes);
