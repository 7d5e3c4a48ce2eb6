/*
 * Serves settings bytes from a file or from memory through one bounds check. Each read or skip is
 * compared with what remains before anything moves, and position advances only on success, in step
 * with the file's own offset.
 */
#include "settings_source.h"

#include <string.h>

SettingsSource FileSource(FILE* file) {
    SettingsSource src = {file, nullptr, 0, 0, false};
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
    // A file that cannot be measured becomes an empty source, so its first number already fails.
    if (fseek(file, 0, SEEK_SET) != 0 || size < 0) size = 0;
    src.size = (size_t)size;
    return src;
}

SettingsSource MemorySource(const uint8* data, size_t size) {
    SettingsSource src = {nullptr, data, data != nullptr ? size : 0, 0, false};
    return src;
}

size_t SourceRemaining(const SettingsSource* src) {
    // Comparing first keeps the unsigned subtraction from wrapping.
    return src->ended || src->position >= src->size ? 0 : src->size - src->position;
}

bool ReadSourceBytes(SettingsSource* src, void* out, size_t count) {
    if (count > SourceRemaining(src)) {
        src->ended = true;
        return false;
    }
    if (count == 0) return true;
    if (src->file != nullptr) {
        if (fread(out, 1, count, src->file) != count) {
            // The file shrank under us: treat it as ending here.
            src->ended = true;
            return false;
        }
    } else {
        memcpy(out, src->data + src->position, count);
    }
    src->position += count;
    return true;
}

bool SkipSourceBytes(SettingsSource* src, size_t count) {
    if (count > SourceRemaining(src)) {
        src->ended = true;
        return false;
    }
    // The check above is needed because fseek can succeed beyond the end of a file.
    if (src->file != nullptr && fseek(src->file, (long)count, SEEK_CUR) != 0) {
        src->ended = true;
        return false;
    }
    src->position += count;
    return true;
}

bool ReadSourceNumber(SettingsSource* src, int32* out) {
    uint8 b[4];
    if (!ReadSourceBytes(src, b, 4)) return false;
    // Widening before the shift keeps a high first byte out of the sign bit of int; bytes 0, 0, 1,
    // 4 give 260.
    const uint32 u = ((uint32)b[0] << 24) | ((uint32)b[1] << 16) | ((uint32)b[2] << 8) | (uint32)b[3];
    *out = (int32)u;
    return true;
}
