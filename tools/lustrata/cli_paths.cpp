// Paths made absolute, folders recognised, the pictures folder found.
#include "cli_paths.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Turns user-given paths into absolute ones, asks the file system what they name, and makes
// missing folders. The checks build on each other: PictureFolderHolding searches the result of
// AbsolutePath, SameFile compares two results of FileIdentity, and MakeFolders asks IsFolder about
// each parent in turn.
const char kPictureFolderName[] = "environments and textures/";

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return path;
    std::string folder = cwd;
    if (folder.back() != '/') folder += '/';
    // Only one leading "./" is dropped; "../a" is joined as it stands.
    return folder + (path.compare(0, 2, "./") == 0 ? path.substr(2) : path);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string PictureFolderHolding(const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    const size_t found = absolute.find(kPictureFolderName);
    return found == std::string::npos ? "" : absolute.substr(0, found + strlen(kPictureFolderName));
}

bool FileIdentity(const std::string& path, std::pair<dev_t, ino_t>* id) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    *id = std::make_pair(st.st_dev, st.st_ino);
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::pair<dev_t, ino_t> ia, ib;
    return FileIdentity(a, &ia) && FileIdentity(b, &ib) && ia == ib;
}

bool MakeFolders(const std::string& path, std::string* error) {
    // The search starts at 1 to pass over a leading '/'. "/a/b" is handled as "/a", then as the
    // whole path once no slash is left.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        // EEXIST is let through because the folder may have appeared since the check; the next
        // test decides whether it really is one.
        if (!part.empty() && !IsFolder(part) && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            *error = "cannot make the folder '" + part + "': " + strerror(errno);
            return false;
        }
        if (!part.empty() && !IsFolder(part)) {
            *error = "'" + part + "' is not a folder";
            return false;
        }
        if (end == std::string::npos) return true;
    }
}
