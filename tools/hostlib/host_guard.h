// Guarded blocks of the strict host. Memory the host hands to the module
// (handles, buffers, row windows) comes from blocks that end at an
// unreachable page, so running past a block's end is caught; a block the
// host takes back is poisoned and kept unreachable, so a later use of it is
// caught. Where the platform cannot make memory unreachable, a retired block
// is poisoned and its poison checked when the blocks are released.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

// Zero-filled block of size bytes, aligned to 16; what names the block in
// reports. Null when there is no memory.
void* GuardedAllocate(size_t size, const char* what);
// Takes a block back: poisons it and keeps it unreachable until released.
void GuardedRetire(void* block);
// Releases every block, live or retired (the session that owned them ends).
void GuardedReleaseAll();
// The faults found since the last call (uses after retirement, runs past a
// block's end), one line each; the list starts empty again.
std::vector<std::string> TakeGuardFaults();
// Makes a call through a null procedure pointer say so before the process
// stops (the call cannot be resumed).
void ReportNullCalls();
