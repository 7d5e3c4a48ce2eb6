// The descriptor suites: a descriptor handle holds fixed-size items; reading
// walks them in order and reports keys of the wanted list that never came.
#include <string.h>

#include "host_internal.h"

namespace {

// A read in progress: a private copy of the items, so later changes to the handle do not show.
// next is the item HostGetKey hands out next, current the one it handed out last. seen runs
// parallel to wanted, one flag per key.
struct ReadToken {
    std::vector<StoredItem> items;
    size_t next = 0;
    bool haveCurrent = false;
    StoredItem current{};
    std::vector<DescriptorKeyID> wanted;
    std::vector<bool> seen;
};

// Gathers items in the order they are put, until HostCloseWrite turns them into a handle.
struct WriteToken {
    std::vector<StoredItem> items;
};

}  // namespace

// The handle holds the raw bytes of the items and no count, so StoredItem must stay plain data
// without pointers of its own. An empty list gives a handle of size 0; null means the handle could
// not be made.
Handle StoreItems(const std::vector<StoredItem>& items) {
    Handle h = HostNewHandle((int32)(items.size() * sizeof(StoredItem)));
    if (h != nullptr && !items.empty()) memcpy(*h, items.data(), items.size() * sizeof(StoredItem));
    return h;
}

// The count comes from the block's size: 3 * sizeof(StoredItem) bytes give 3 items, and a
// remainder smaller than one item is dropped. A handle the host does not hold gives an empty list,
// just as an empty descriptor does, so callers that must tell them apart ask BlockOf first.
std::vector<StoredItem> LoadItems(Handle h) {
    std::vector<StoredItem> items;
    HandleBlock* block = BlockOf(h);
    if (block == nullptr) return items;
    items.resize((size_t)block->size / sizeof(StoredItem));
    if (!items.empty()) memcpy(items.data(), block->data, items.size() * sizeof(StoredItem));
    return items;
}

namespace {

// The token belongs to the caller until HostCloseRead deletes it.
PIReadDescriptor PI_CALL HostOpenRead(PIDescriptorHandle descriptor, DescriptorKeyIDArray keys) {
    if (BlockOf(descriptor) == nullptr) return nullptr;
    ReadToken* token = new ReadToken;
    token->items = LoadItems(descriptor);
    // keys ends at a zero entry: {a, b, 0} makes two wanted keys. A null array means nothing is
    // wanted, so closing cannot report a missing one.
    for (int i = 0; keys != nullptr && keys[i] != 0; ++i) token->wanted.push_back(keys[i]);
    token->seen.assign(token->wanted.size(), false);
    return (PIReadDescriptor)token;
}

// A wanted key that HostGetKey never reached counts as missing, even if it is in the descriptor,
// so a caller that stops reading early may get errMissingParameter.
OSErr PI_CALL HostCloseRead(PIReadDescriptor descriptor) {
    ReadToken* token = (ReadToken*)descriptor;
    if (token == nullptr) return noErr;
    OSErr err = noErr;
    for (bool seen : token->seen) {
        if (!seen) err = errMissingParameter;
    }
    delete token;
    // The session's option replaces either outcome, but only after the token is gone, so a forced
    // error does not leak it.
    if (activeSession != nullptr && activeSession->options.readCloseError != 0)
        err = activeSession->options.readCloseError;
    return err;
}

// At the end this returns false and changes nothing: the outputs keep their values and current
// stays the last item.
Boolean PI_CALL HostGetKey(PIReadDescriptor descriptor, DescriptorKeyID* key, DescType* type, int32* flags) {
    ReadToken* token = (ReadToken*)descriptor;
    if (token == nullptr || token->next >= token->items.size()) return false;
    token->current = token->items[token->next++];
    token->haveCurrent = true;
    // No break here: a key listed twice in wanted has two flags, and both must be set or closing
    // would report it missing.
    for (size_t i = 0; i < token->wanted.size(); ++i) {
        if (token->wanted[i] == token->current.key) token->seen[i] = true;
    }
    if (key != nullptr) *key = token->current.key;
    if (type != nullptr) *type = token->current.type;
    if (flags != nullptr) *flags = 0;
    return true;
}

// The getters go through this check, so asking for another type than the current item's fails
// instead of giving a wrong value. The pointer leads into the token: the next HostGetKey
// overwrites what it points to, and HostCloseRead frees it.
const StoredItem* CurrentOfType(PIReadDescriptor descriptor, uint32 type) {
    ReadToken* token = (ReadToken*)descriptor;
    if (token == nullptr || !token->haveCurrent || token->current.type != type) return nullptr;
    return &token->current;
}

// Reading does not advance, so a value may be fetched again until the next HostGetKey. Null
// outputs are skipped.
OSErr PI_CALL HostGetUnitFloat(PIReadDescriptor descriptor, DescUnitID* unit, real64* value) {
    const StoredItem* item = CurrentOfType(descriptor, kTypeUnitFloat);
    if (item == nullptr) return kHostParamErr;
    if (unit != nullptr) *unit = item->unit;
    if (value != nullptr) *value = item->number;
    return noErr;
}

OSErr PI_CALL HostGetEnumerated(PIReadDescriptor descriptor, DescEnum* value) {
    const StoredItem* item = CurrentOfType(descriptor, kTypeEnumerated);
    if (item == nullptr) return kHostParamErr;
    if (value != nullptr) *value = item->value;
    return noErr;
}

OSErr PI_CALL HostGetBoolean(PIReadDescriptor descriptor, Boolean* value) {
    const StoredItem* item = CurrentOfType(descriptor, kTypeBoolean);
    if (item == nullptr) return kHostParamErr;
    if (value != nullptr) *value = (Boolean)(item->value != 0);
    return noErr;
}

PIWriteDescriptor PI_CALL HostOpenWrite() {
    return (PIWriteDescriptor) new WriteToken;
}

// Uses up the token even when no handle can be made, so it must not be closed again. On success
// the caller owns the handle in result.
OSErr PI_CALL HostCloseWrite(PIWriteDescriptor descriptor, PIDescriptorHandle* result) {
    WriteToken* token = (WriteToken*)descriptor;
    // Cleared first, so the failure returns below leave null behind.
    if (result != nullptr) *result = nullptr;
    if (token == nullptr) return kHostParamErr;
    Handle h = StoreItems(token->items);
    delete token;
    if (h == nullptr) return memFullErr;
    if (result != nullptr) {
        *result = h;
    } else {
        // Nobody would receive the handle, and left alone it would count as a leak.
        HostDisposeHandle(h);
    }
    return noErr;
}

// Appends without looking for the key: one put twice is stored twice and read back twice, in that
// order.
OSErr PutItem(PIWriteDescriptor descriptor, const StoredItem& item) {
    WriteToken* token = (WriteToken*)descriptor;
    if (token == nullptr) return kHostParamErr;
    token->items.push_back(item);
    return noErr;
}

OSErr PI_CALL HostPutUnitFloat(PIWriteDescriptor descriptor, DescriptorKeyID key, DescUnitID unit,
                               const real64* value) {
    // A null value is stored as 0.0 rather than refused.
    return PutItem(descriptor, StoredItem{key, kTypeUnitFloat, unit, 0, value != nullptr ? *value : 0.0});
}

OSErr PI_CALL HostPutEnumerated(PIWriteDescriptor descriptor, DescriptorKeyID key, DescType type,
                                DescEnum value) {
    // The enumeration's type travels in the unit field; HostGetEnumerated gives back only the
    // value.
    return PutItem(descriptor, StoredItem{key, kTypeEnumerated, type, value, 0.0});
}

OSErr PI_CALL HostPutBoolean(PIWriteDescriptor descriptor, DescriptorKeyID key, Boolean value) {
    // Any nonzero value is stored as 1, so 255 reads back as 1.
    return PutItem(descriptor, StoredItem{key, kTypeBoolean, 0, value != 0 ? 1u : 0u, 0.0});
}

}  // namespace

// Assigns only the procedures implemented above; the other slots keep what the session's record
// already held, so the counts do not tell which slots are filled.
void SetUpDescriptorProcs(HostSession* s) {
    s->readProcs.readDescriptorProcsVersion = 0;
    s->readProcs.numReadDescriptorProcs = 18;
    s->readProcs.openReadDescriptorProc = HostOpenRead;
    s->readProcs.closeReadDescriptorProc = HostCloseRead;
    s->readProcs.getKeyProc = HostGetKey;
    s->readProcs.getUnitFloatProc = HostGetUnitFloat;
    s->readProcs.getBooleanProc = HostGetBoolean;
    s->readProcs.getEnumeratedProc = HostGetEnumerated;

    s->writeProcs.writeDescriptorProcsVersion = 0;
    s->writeProcs.numWriteDescriptorProcs = 16;
    s->writeProcs.openWriteDescriptorProc = HostOpenWrite;
    s->writeProcs.closeWriteDescriptorProc = HostCloseWrite;
    s->writeProcs.putUnitFloatProc = HostPutUnitFloat;
    s->writeProcs.putBooleanProc = HostPutBoolean;
    s->writeProcs.putEnumeratedProc = HostPutEnumerated;
}
