// The remembered values of the portable build: one text file per user,
// $XDG_CONFIG_HOME/lustrata/remembered-paths (or ~/.config/lustrata/...),
// one "Name=value" line per value. A write goes to a temporary file that is
// then renamed over the old one, so a reader never sees half a file.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "private_store.h"
#include "remembered_store.h"

namespace {

enum { kPathMax = 4096, kFileMax = 64 * 1024, kLineMax = 2048 };

// The folder that holds the file; false when neither variable gives one.
bool StoreFolder(char* folder, size_t capacity) {
    const char* config = getenv("XDG_CONFIG_HOME");
    int n;
    if (config != nullptr && config[0] == '/') {
        n = snprintf(folder, capacity, "%s/lustrata", config);
    } else {
        const char* home = getenv("HOME");
        if (home == nullptr || home[0] == '\0') return false;
        n = snprintf(folder, capacity, "%s/.config/lustrata", home);
    }
    return n > 0 && (size_t)n < capacity;
}

bool StoreFile(char* path, size_t capacity) {
    char folder[kPathMax];
    if (!StoreFolder(folder, sizeof(folder))) return false;
    int n = snprintf(path, capacity, "%s/remembered-paths", folder);
    return n > 0 && (size_t)n < capacity;
}

// Creates the folder and its missing parents.
bool MakeFolders(const char* folder) {
    char partial[kPathMax];
    size_t length = strlen(folder);
    if (length >= sizeof(partial)) return false;
    for (size_t k = 1; k <= length; ++k) {
        if (folder[k] != '/' && folder[k] != '\0') continue;
        memcpy(partial, folder, k);
        partial[k] = '\0';
        if (mkdir(partial, 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Reads the whole file into contents (zero-terminated); an absent file reads
// as empty. False when it cannot be read or is implausibly large.
bool ReadStoreFile(char* contents, size_t capacity) {
    contents[0] = '\0';
    char path[kPathMax];
    if (!StoreFile(path, sizeof(path))) return false;
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return errno == ENOENT;
    size_t n = fread(contents, 1, capacity, f);
    bool ok = ferror(f) == 0 && n < capacity;
    fclose(f);
    if (!ok) return false;
    contents[n] = '\0';
    return true;
}

// The value of the line "name=..." in contents, its length in *length.
const char* FindLine(const char* contents, const char* name, size_t* length) {
    const size_t nameLength = strlen(name);
    for (const char* line = contents; *line != '\0';) {
        const char* end = strchr(line, '\n');
        if (end == nullptr) end = line + strlen(line);
        if ((size_t)(end - line) > nameLength && strncmp(line, name, nameLength) == 0 &&
            line[nameLength] == '=') {
            *length = (size_t)(end - line) - nameLength - 1;
            return line + nameLength + 1;
        }
        line = *end == '\n' ? end + 1 : end;
    }
    return nullptr;
}

}  // namespace

bool ReadStoredValue(const char* name, char* buffer, size_t capacity) {
    if (name == nullptr || buffer == nullptr || capacity == 0) return false;
    if (PrivateStoreInUse()) return ReadPrivateValue(name, buffer, capacity);
    char* contents = (char*)malloc(kFileMax);
    if (contents == nullptr) return false;
    bool found = false;
    size_t length = 0;
    const char* value = ReadStoreFile(contents, kFileMax) ? FindLine(contents, name, &length) : nullptr;
    if (value != nullptr && length + 1 <= capacity) {
        memcpy(buffer, value, length);
        buffer[length] = '\0';
        found = true;
    }
    free(contents);
    return found;
}

void WriteStoredValue(const char* name, const char* data, size_t size, bool flush) {
    if (name == nullptr || data == nullptr || strchr(name, '=') || strchr(name, '\n')) return;
    if (PrivateStoreInUse()) {
        WritePrivateValue(name, data, size);
        return;
    }
    // The value is the text of the field up to its terminator; a line break
    // in it could not be stored in this file, so such a value is dropped.
    const size_t valueLength = strnlen(data, size);
    if (memchr(data, '\n', valueLength) != nullptr || valueLength >= kLineMax) return;

    char folder[kPathMax], path[kPathMax], temporary[kPathMax];
    if (!StoreFolder(folder, sizeof(folder)) || !StoreFile(path, sizeof(path))) return;
    int n = snprintf(temporary, sizeof(temporary), "%s.%ld.tmp", path, (long)getpid());
    if (n <= 0 || (size_t)n >= sizeof(temporary) || !MakeFolders(folder)) return;

    char* contents = (char*)malloc(kFileMax);
    if (contents == nullptr) return;
    if (!ReadStoreFile(contents, kFileMax)) contents[0] = '\0';
    FILE* f = fopen(temporary, "wb");
    bool ok = f != nullptr;
    if (ok) {
        // Every other line as it was, then this value's line.
        const size_t nameLength = strlen(name);
        for (const char* line = contents; *line != '\0';) {
            const char* end = strchr(line, '\n');
            if (end == nullptr) end = line + strlen(line);
            const size_t lineLength = (size_t)(end - line);
            bool same =
                lineLength > nameLength && strncmp(line, name, nameLength) == 0 && line[nameLength] == '=';
            if (!same && lineLength > 0) {
                ok = ok && fwrite(line, 1, lineLength, f) == lineLength && fputc('\n', f) != EOF;
            }
            line = *end == '\n' ? end + 1 : end;
        }
        ok = ok && fprintf(f, "%s=", name) > 0 && fwrite(data, 1, valueLength, f) == valueLength &&
             fputc('\n', f) != EOF;
        ok = fflush(f) == 0 && ok;
        if (ok && flush) ok = fsync(fileno(f)) == 0;
        ok = fclose(f) == 0 && ok;
    }
    if (ok) ok = rename(temporary, path) == 0;
    if (!ok) remove(temporary);
    free(contents);
}
