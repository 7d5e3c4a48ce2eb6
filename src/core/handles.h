// Movable memory blocks. When the host offers handle procedures the module
// uses them; otherwise its own handle layer stands in: a handle is a small
// block holding the data pointer and a four-character tag, the data is
// zero-filled, and failures leave a module-wide last error.
#pragma once
#include "globals.h"

Handle NewModuleHandle(FilterRecord* record, int32 size);
void DisposeModuleHandle(FilterRecord* record, Handle h);
Ptr LockModuleHandle(FilterRecord* record, Handle h, Boolean moveHigh);
void UnlockModuleHandle(FilterRecord* record, Handle h);
int32 ModuleHandleSize(FilterRecord* record, Handle h);

// The module's own handle layer (used when the record has no handleProcs).
Handle OwnNewHandle(int32 size);
void OwnDisposeHandle(Handle h);
int32 OwnGetHandleSize(Handle h);
OSErr OwnSetHandleSize(Handle h, int32 size);
Ptr OwnLockHandle(Handle h);
void OwnUnlockHandle(Handle h);
// Last error of the own layer: 0, -108 (no memory), -109 (no handle given to
// size or dispose) or -111 (no handle given to resize).
OSErr OwnHandleError();
