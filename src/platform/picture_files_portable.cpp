// Picture files on a case-sensitive file system: the exact name first, then
// the first entry of the folder whose name differs only in letter case.
#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "picture_files.h"

namespace {

// Regular files only: opening a FIFO would wait for a writer and a device
// would never end, so the file is opened without waiting and checked first.
FILE* OpenRegularFile(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    if (f == nullptr) close(fd);
    return f;
}

}  // namespace

FILE* OpenPictureFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    FILE* f = OpenRegularFile(path);
    if (f != nullptr) return f;
    const char* slash = strrchr(path, '/');
    const std::string folder = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    const char* name = slash == nullptr ? path : slash + 1;
    if (name[0] == '\0') return nullptr;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return nullptr;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name) != 0) continue;
        f = OpenRegularFile((folder + "/" + e->d_name).c_str());
        if (f != nullptr) break;
    }
    closedir(d);
    return f;
}
