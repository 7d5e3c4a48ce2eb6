/*
 * Serves zeroed heap blocks while keeping two counters: the grants left, where -1 means no limit,
 * and the blocks still out.
 */
#include "own_memory.h"

#include <stdlib.h>

namespace {
int32 allowance = -1;
int32 blocksInUse = 0;
}  // namespace

void* AllocateOwnMemory(int32 size) {
    if (size < 0 || allowance == 0) return nullptr;
    void* block = calloc(1, size > 0 ? (size_t)size : 1);
    if (block == nullptr) return nullptr;
    // Spent only after calloc succeeds, so a failed request uses up no grant.
    if (allowance > 0) --allowance;
    ++blocksInUse;
    return block;
}

void FreeOwnMemory(void* block) {
    if (block == nullptr) return;
    free(block);
    --blocksInUse;
}

int32 OwnMemoryBlocksInUse() {
    return blocksInUse;
}

void SetOwnMemoryAllowance(int32 count) {
    allowance = count < 0 ? -1 : count;
}
