// A host of the plug-in interface: it fills a FilterRecord, offers the
// handle, buffer, descriptor, progress and abort procedures, serves row
// windows and reduced proxies through advanceState, shows pixels through
// displayPixels, answers the colour services, and calls the module's entry
// point exactly as an image editor does. Used by the command line and the
// Windows test host.
#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "core/pi_types.h"

typedef void(PI_CALL* EntryPointProc)(int16 selector, void* pluginParamBlock, intptr_t* data, int16* result);

// An image as the host holds it: interleaved planes, rows top to bottom.
struct HostImage {
    int32 width = 0;
    int32 height = 0;
    int32 planes = 0;  // 1 greyscale, 3 RGB
    std::vector<uint8> pixels;
};

// One item of a scripting descriptor as the host stores it.
struct HostDescriptorItem {
    uint32 key = 0;
    uint32 type = 0;      // 'UntF' unit float, 'enum' enumerated, 'bool' boolean
    uint32 unit = 0;      // unit of a unit float, or type of an enumeration
    uint32 value = 0;     // value of an enumeration or a boolean
    double number = 0.0;  // value of a unit float
};

// Result code the host gives for a request it cannot serve (bad image,
// rectangle or plane range).
enum : int16 { kHostParamErr = -50 };

// How a proxy pixel (a window served at a rate above 1) is made from the
// block of image pixels it stands for: their mean, rounded, or the block's
// first pixel.
enum HostSampling { kHostSampleArea = 0, kHostSampleNearest = 1 };

struct HostOptions {
    Rect filterRect = {0, 0, 0, 0};  // all zero: the whole image
    const uint8* mask = nullptr;     // width * height coverage bytes, or null
    bool offerAdvanceState = true;
    bool offerHandleProcs = true;
    bool offerBufferProcs = true;
    bool offerDescriptors = true;
    bool runParametersSelector = false;  // false: silent playback
    int16 playInfo = plugInDialogSilent;
    bool autoMask = true;       // mask the output by the selection as editors do
    bool showProgress = false;  // progress bar on standard error

    // The strict host, as the strictest hosts in use behave: a null
    // parameters handle at every run (the previous run's is disposed), the
    // parameters selector before every run, no descriptor suite, no colour
    // services, no suite-lookup service, the optional procedures of the
    // handle and buffer suites left null. It checks what the module does
    // against what it offers: handles, buffers and row windows come from
    // guarded memory, so a use after the host took them back or past their
    // end is caught, and unlocked blocks move between calls; a call with a
    // handle or buffer the host does not hold, buffers beyond bufferSpace,
    // a handle left locked after a call, callbacks outside the selectors
    // they belong to, and progress that goes back, leaves its total or ends
    // a run short of it are recorded. See HostViolations.
    bool strict = false;

    // Descriptor handed to the module at start (null: none).
    const std::vector<HostDescriptorItem>* playDescriptor = nullptr;
    // Drawing of the dialog's preview: the host's own displayPixels (it
    // records what it shows, and draws into the device context given where
    // there is a window system), or a procedure of the caller's.
    bool offerDisplayPixels = false;
    DisplayPixelsProc displayPixels = nullptr;  // non-null: offered instead
    intptr_t hostWindow = 0;                    // the window handed in platformData
    HostSampling proxySampling = kHostSampleArea;
    // The colour services' choose-colour request: answered with pickedColour
    // (components 0..255), or refused with colourPickError.
    bool offerColorServices = false;
    int16 pickedColour[3] = {255, 255, 255};
    int16 colourPickError = 0;

    // Test switches.
    int32 bufferAllocationsAllowed = -1;  // host buffers granted, then refused; -1 all
    int32 abortAfterChecks = -1;          // the abort procedure says yes from this check on
    int32 failAdvanceStateAt = -1;        // this advanceState call (0 first) fails...
    int16 advanceStateError = -1;         // ...with this code
    int16 readCloseError = 0;             // non-zero: closing a read descriptor gives it
    // Called at every progress report, after the host has recorded it.
    std::function<void(int32 done, int32 total)> onProgress;
    // Called after every window exchange the host has served.
    std::function<void()> onExchange;
};

// One window exchange: what the module asked for and the host served.
struct HostExchange {
    int16 selector = 0;  // the selector during which it was served
    bool byAdvanceState = false;
    Rect inRect = {0, 0, 0, 0};
    Rect outRect = {0, 0, 0, 0};
    Rect maskRect = {0, 0, 0, 0};
    int16 inLoPlane = 0;
    int16 inHiPlane = 0;
    Fixed inputRate = 0;
    Fixed maskRate = 0;
    bool maskServed = false;
};

// What displayPixels was last asked to show: the source rectangle of the
// pixel map, copied plane by plane (RGB 3 planes, greyscale 1), and where.
struct HostDisplay {
    VRect srcRect = {0, 0, 0, 0};
    VRect bounds = {0, 0, 0, 0};
    int32 imageMode = 0;
    int32 dstRow = 0;
    int32 dstCol = 0;
    intptr_t platformContext = 0;
    HostImage image;
};

// One request the colour services received, as the module filled it in.
struct HostColourRequest {
    int32 infoSize = 0;
    int16 selector = 0;
    int16 sourceSpace = 0;
    int16 resultSpace = 0;
    int16 components[4] = {0, 0, 0, 0};
    std::string prompt;  // the picker prompt, from its length byte
};

struct HostProgressReport {
    int32 done = 0;
    int32 total = 0;
};

// One host session: the record, the module's data value and the settings
// handle are kept across runs, as an editor keeps them while the module is
// loaded.
struct HostSession;

HostSession* NewHostSession(EntryPointProc entry);
void DeleteHostSession(HostSession* session);

// The settings record the host hands to the module (created from the
// module's defaults by the caller); size bytes are copied into a new
// parameters handle, replacing any earlier one.
void SetHostParameters(HostSession* session, const void* settings, int32 size);
// The current contents of the parameters handle (null when none).
const void* HostParameters(const HostSession* session);

// Runs prepare, start, continue... and finish over the image. Returns the
// first non-zero result code, or 0. out receives the filtered image (the
// input unchanged when the run failed).
int16 RunHostFilter(HostSession* session, const HostImage& in, const HostOptions& options, HostImage* out);
// The same run holding one copy of the image: its pixels move into the
// session and back, each output row is written over its input row (masked
// as it is taken, when autoMask is set), and options.mask is read where it
// lies, so it must live until the call returns. Each row can be served
// once: a window over a row whose output was taken is refused with
// kHostParamErr, as the module's row passes never ask for one. On any error
// the image's rows may be partly filtered.
int16 RunHostFilterInPlace(HostSession* session, HostImage* image, const HostOptions& options);

// Fills the record for the image and options without calling the module, so
// that selectors can be called one at a time. Returns 0 or kHostParamErr.
int16 PrepareHostRecord(HostSession* session, const HostImage& in, const HostOptions& options);

// Calls one selector with the session's record; returns the result code.
int16 CallHostSelector(HostSession* session, int16 selector);
FilterRecord* HostRecord(HostSession* session);

// Makes the abort procedure report an abort from the next check on (Ctrl-C
// in the command line); ClearHostAbort withdraws the request.
void RequestHostAbort();
void ClearHostAbort();

// Observation of the last run.
const std::vector<HostExchange>& HostExchanges(const HostSession* session);
const std::vector<HostProgressReport>& HostProgressReports(const HostSession* session);
// The descriptor the module recorded at finish (empty when none).
std::vector<HostDescriptorItem> HostRecordedDescriptor(const HostSession* session);
// How many times displayPixels drew since the record was prepared, and the
// last drawing (empty before the first).
int32 HostDisplayCount(const HostSession* session);
const HostDisplay& HostLastDisplay(const HostSession* session);
const std::vector<HostColourRequest>& HostColourRequests(const HostSession* session);
// What the strict host found wrong in the module's calls since the record
// was last prepared, one line each (empty in a kind session).
const std::vector<std::string>& HostViolations(const HostSession* session);
// Host buffers and handles currently allocated.
int32 HostBuffersInUse(const HostSession* session);
int32 HostHandlesInUse(const HostSession* session);
// The module's data value (the handle of its global block, 0 before the
// first call).
intptr_t HostDataValue(const HostSession* session);

// Samples window (in the reduced coordinates of rate, 16.16) of the image
// as the host serves windows: every plane, padding as the record's padding
// fields give it (-1 replicates the edge). Returns 0 or kHostParamErr.
int16 SampleHostImage(const HostImage& image, Rect window, Fixed rate, int16 padding, HostSampling sampling,
                      HostImage* out);

// A plain top-level window to own the module's dialogs, for platformData
// (0 without a window system); DeleteHostWindow destroys it.
intptr_t NewHostWindow(const char* title);
void DeleteHostWindow(intptr_t window);
