// The module's own memory for working buffers the host will not give.
// Blocks are zero-filled. A test switch can limit how many further blocks
// are granted, to exercise the paths where neither source has memory.
#pragma once
#include "pi_types.h"

// Zero-filled block of size bytes; null when refused or out of memory.
void* AllocateOwnMemory(int32 size);
void FreeOwnMemory(void* block);
// Blocks handed out and not yet freed.
int32 OwnMemoryBlocksInUse();
// Grants count further blocks, then refuses; -1 grants every request.
void SetOwnMemoryAllowance(int32 count);
