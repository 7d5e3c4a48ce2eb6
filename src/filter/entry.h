// The module's one exported entry point and the global block it obtains.
#pragma once
#include "../core/globals.h"
#include "../core/module_export.h"

extern "C" LUSTRATA_EXPORT void PI_CALL ENTRYPOINT(int16 selector, void* pluginParamBlock, intptr_t* data,
                                                   int16* result);

// Fixes the clock the module seeds its random generator from, so that a host
// program (the test host, a batch renderer) gets reproducible textures.
extern "C" LUSTRATA_EXPORT void PI_CALL LustrataFixClock(uint32 seconds);

// Locks (or on first use creates) the global block held in *data.
FilterGlobals* GetGlobals(int16* result, FilterRecord* record, intptr_t* data);
