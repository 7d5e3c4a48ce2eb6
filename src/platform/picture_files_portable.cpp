// Picture files on a case-sensitive file system: the exact name first, then
// the first entry of the folder whose name differs only in letter case.
#include <dirent.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "picture_files.h"

FILE* OpenPictureFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    FILE* f = fopen(path, "rb");
    if (f != nullptr) return f;
    const char* slash = strrchr(path, '/');
    const std::string folder = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    const char* name = slash == nullptr ? path : slash + 1;
    if (name[0] == '\0') return nullptr;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return nullptr;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name) != 0) continue;
        f = fopen((folder + "/" + e->d_name).c_str(), "rb");
        if (f != nullptr) break;
    }
    closedir(d);
    return f;
}
