// The buffer suite: plain blocks of memory, counted so tests can find leaks,
// with a test switch that refuses them after a number of grants.
#include <stdlib.h>

#include "host_internal.h"

namespace {

OSErr PI_CALL HostAllocateBuffer(int32 size, BufferID* id) {
    if (id != nullptr) *id = nullptr;
    if (activeSession == nullptr || id == nullptr || size < 0) return memFullErr;
    const int32 allowed = activeSession->options.bufferAllocationsAllowed;
    if (allowed >= 0 && activeSession->bufferAllocations >= allowed) return memFullErr;
    char* data = (char*)malloc(size > 0 ? (size_t)size : 1);
    if (data == nullptr) return memFullErr;
    ++activeSession->bufferAllocations;
    HostBuffer* buffer = new HostBuffer{data, size};
    activeSession->buffers.insert(buffer);
    *id = (BufferID)buffer;
    return noErr;
}

HostBuffer* BufferOf(BufferID id) {
    HostBuffer* buffer = (HostBuffer*)id;
    if (buffer == nullptr || activeSession == nullptr || activeSession->buffers.count(buffer) == 0)
        return nullptr;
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
    activeSession->buffers.erase(buffer);
    free(buffer->data);
    delete buffer;
}

int32 PI_CALL HostBufferSpace() {
    return kBufferSpace;
}

}  // namespace

void FreeAllBuffers(HostSession* session) {
    for (HostBuffer* buffer : session->buffers) {
        free(buffer->data);
        delete buffer;
    }
    session->buffers.clear();
}

void SetUpBufferProcs(HostSession* s) {
    s->bufferProcs.bufferProcsVersion = 2;
    s->bufferProcs.numBufferProcs = 5;
    s->bufferProcs.allocateProc = HostAllocateBuffer;
    s->bufferProcs.lockProc = HostLockBuffer;
    s->bufferProcs.unlockProc = HostUnlockBuffer;
    s->bufferProcs.freeProc = HostFreeBuffer;
    s->bufferProcs.spaceProc = HostBufferSpace;
}
