// A host of the plug-in interface: it fills a FilterRecord, offers the
// handle, buffer, descriptor, progress and abort procedures, serves row
// windows through advanceState, and calls the module's entry point exactly as
// an image editor does. Used by the command line and the Windows test host.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "host/pi_types.h"

typedef void(PI_CALL* EntryPointProc)(int16 selector, void* pluginParamBlock, intptr_t* data, int16* result);

// An image as the host holds it: interleaved planes, rows top to bottom.
struct HostImage {
    int32 width = 0;
    int32 height = 0;
    int32 planes = 0;  // 1 greyscale, 3 RGB
    std::vector<uint8> pixels;
};

struct HostOptions {
    Rect filterRect = {0, 0, 0, 0};  // all zero: the whole image
    const uint8* mask = nullptr;      // width * height coverage bytes, or null
    bool offerAdvanceState = true;
    bool offerHandleProcs = true;
    bool offerBufferProcs = true;
    bool offerDescriptors = true;
    bool runParametersSelector = false;  // false: silent playback
    int16 playInfo = plugInDialogSilent;
    bool autoMask = true;       // mask the output by the selection as editors do
    bool showProgress = false;  // progress bar on standard error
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
// first non-zero result code, or 0. out receives the filtered image.
int16 RunHostFilter(HostSession* session, const HostImage& in, const HostOptions& options, HostImage* out);

// Calls one selector with the session's record; returns the result code.
int16 CallHostSelector(HostSession* session, int16 selector);
FilterRecord* HostRecord(HostSession* session);

// Makes the progress procedure report an abort from the next check on
// (Ctrl-C in the command line).
void RequestHostAbort();
