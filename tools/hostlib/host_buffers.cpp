// The buffer suite: plain blocks of memory, counted so tests can find leaks,
// with a test switch that refuses them after a number of grants. The strict
// host makes them from guarded memory, keeps what was freed poisoned and
// unreachable, and records calls with buffers it does not hold.
#include <stdlib.h>

#include "host_guard.h"
#include "host_internal.h"

namespace {

OSErr PI_CALL HostAllocateBuffer(int32 size, BufferID* id) {
    if (id != nullptr) *id = nullptr;
    if (activeSession == nullptr || id == nullptr || size < 0) return memFullErr;
    const int32 allowed = activeSession->options.bufferAllocationsAllowed;
    if (allowed >= 0 && activeSession->bufferAllocations >= allowed) return memFullErr;
    HostBuffer* buffer = nullptr;
    if (CheckingModule(activeSession)) {
        // The module said at prepare how much buffer memory it needs.
        int64_t held = size;
        for (const HostBuffer* b : activeSession->buffers) held += b->size;
        if (held > activeSession->record.bufferSpace)
            AddViolation(activeSession,
                         "buffers of " + std::to_string(held) + " bytes exceed the bufferSpace of " +
                             std::to_string(activeSession->record.bufferSpace) + " asked for at prepare");
    }
    if (activeSession->options.strict) {
        char* data = (char*)GuardedAllocate((size_t)size, "a buffer");
        buffer =
            data == nullptr ? nullptr : (HostBuffer*)GuardedAllocate(sizeof(HostBuffer), "a buffer's record");
        if (buffer == nullptr) return memFullErr;
        *buffer = HostBuffer{data, size, true};
        activeSession->guardedMemory = true;
        activeSession->freedBuffers.erase(buffer);
    } else {
        char* data = (char*)malloc(size > 0 ? (size_t)size : 1);
        if (data == nullptr) return memFullErr;
        buffer = new HostBuffer{data, size, false};
    }
    ++activeSession->bufferAllocations;
    activeSession->buffers.insert(buffer);
    *id = (BufferID)buffer;
    return noErr;
}

HostBuffer* BufferOf(BufferID id, const char* procedure) {
    HostBuffer* buffer = (HostBuffer*)id;
    if (activeSession == nullptr) return nullptr;
    if (buffer != nullptr && activeSession->buffers.count(buffer) != 0) return buffer;
    if (CheckingModule(activeSession)) {
        const bool freed = activeSession->freedBuffers.count(buffer) != 0;
        AddViolation(activeSession,
                     std::string(procedure) + " was given " +
                         (buffer == nullptr ? "a null buffer"
                                            : (freed ? "a freed buffer" : "a buffer the host never made")));
    }
    return nullptr;
}

Ptr PI_CALL HostLockBuffer(BufferID id, Boolean) {
    HostBuffer* buffer = BufferOf(id, "lockProc");
    return buffer == nullptr ? nullptr : buffer->data;
}

void PI_CALL HostUnlockBuffer(BufferID id) {
    BufferOf(id, "unlockProc");
}

void PI_CALL HostFreeBuffer(BufferID id) {
    HostBuffer* buffer = BufferOf(id, "freeProc");
    if (buffer == nullptr) return;
    activeSession->buffers.erase(buffer);
    if (buffer->guarded) {
        GuardedRetire(buffer->data);
        activeSession->freedBuffers.insert(buffer);
        GuardedRetire(buffer);
    } else {
        free(buffer->data);
        delete buffer;
    }
}

int32 PI_CALL HostBufferSpace() {
    return kBufferSpace;
}

}  // namespace

void FreeAllBuffers(HostSession* session) {
    for (HostBuffer* buffer : session->buffers) {
        if (buffer->guarded) continue;  // guarded memory is released as a whole
        free(buffer->data);
        delete buffer;
    }
    session->buffers.clear();
    session->freedBuffers.clear();
}

void SetUpBufferProcs(HostSession* s) {
    s->bufferProcs.bufferProcsVersion = 2;
    s->bufferProcs.numBufferProcs = 5;
    s->bufferProcs.allocateProc = HostAllocateBuffer;
    s->bufferProcs.lockProc = HostLockBuffer;
    s->bufferProcs.unlockProc = HostUnlockBuffer;
    s->bufferProcs.freeProc = HostFreeBuffer;
    // Optional: the strict host does not say how much space it has.
    s->bufferProcs.spaceProc = s->options.strict ? nullptr : HostBufferSpace;
}
