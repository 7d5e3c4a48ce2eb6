// The command line's base: paths as the commands name them.
#pragma once
#include <sys/types.h>

#include <string>
#include <utility>

// The folder name in which the module looks for a preset's pictures,
// with its closing slash.
extern const char kPictureFolderName[];

// path made absolute against the working folder.
std::string AbsolutePath(const std::string& path);

// True when path names a folder.
bool IsFolder(const std::string& path);

// path with a closing '/' (an empty path stays empty).
std::string WithSlash(std::string path);

// The "environments and textures" folder (ending '/') whose path the file's
// absolute path runs through, or "".
std::string PictureFolderHolding(const std::string& path);

// True when both paths name one existing file (the same device and inode,
// so links and different spellings count as the same file).
bool SameFile(const std::string& a, const std::string& b);
// The file's device and inode, or false when there is no such file.
bool FileIdentity(const std::string& path, std::pair<dev_t, ino_t>* id);

// Makes the folder and any missing parents, as mkdir -p does. Fails with
// one line in *error.
bool MakeFolders(const std::string& path, std::string* error);
