// Windows file names already match regardless of letter case.
#include "picture_files.h"

FILE* OpenPictureFile(const char* path) {
    return path ? fopen(path, "rb") : nullptr;
}
