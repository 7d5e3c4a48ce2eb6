// The up-front check of a picture the user names: the module's own loader
// must read it, or the render would quietly fall back to a built-in picture.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "picture_check.h"
#include "pictures/bitmap_decoder.h"

bool CheckPictureLoads(const std::string& path, const char* what, std::string* error) {
    // A FIFO or device would block the loader: refused before it opens.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        *error = std::string("the ") + what + " picture '" + path + "' is not a regular file";
        return false;
    }
    // The loader finds names regardless of letter case, as Windows does.
    Canvas* picture = LoadPictureFile(path.c_str());
    if (picture != nullptr) {
        DeleteCanvas(picture);
        return true;
    }
    if (stat(path.c_str(), &st) != 0) {
        *error = std::string("cannot open the ") + what + " picture '" + path + "': " + strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        *error = std::string("the ") + what + " picture '" + path + "' is a folder";
    } else {
        *error = std::string("cannot load the ") + what + " picture '" + path +
                 "': not a picture the module reads (Windows bitmap, PNG or JPEG), or damaged";
    }
    return false;
}
