// Converting pictures for the module's loader.
#include "converted_pictures.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "image_files.h"
#include "picture_check.h"
#include "output_file.h"

namespace {

// Gives the module a path it can load, converting a picture to a bitmap only when the module's own
// check refuses it. The two globals last for the whole process: the folder is made at the first
// conversion, and each copy's place in the list is also the number of its subfolder.
// RemoveConvertedPictures depends on that match and then resets both.
std::string gFolder;                    // the private folder, once made
std::vector<std::string> gConversions;  // the copies in it

bool MakeFolder(std::string* error) {
    if (!gFolder.empty()) return true;
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/lustrata-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer with its own terminating
    // zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        *error = "cannot make a temporary folder for a converted picture in '" + pattern + "'";
        return false;
    }
    gFolder = name.data();
    return true;
}

}  // namespace

bool ModuleReadablePicture(const std::string& path, const char* what, std::string* usable,
                           std::string* error) {
    std::string moduleError;
    if (CheckPictureLoads(path, what, &moduleError)) {
        *usable = path;
        return true;
    }
    Picture picture;
    std::string readError;
    // When this reader fails too, the module's message is the one reported, not readError.
    if (!LoadPicture(path, &picture, &readError)) {
        *error = moduleError;
        return false;
    }
    picture.alpha.clear();
    std::vector<uint8_t> bytes;
    if (!EncodePicture(picture, OutputFormat::Bmp, &bytes, error) || !MakeFolder(error)) return false;
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    // A dot in first place is kept, or ".tif" would leave an empty name.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    // One folder per picture keeps two pictures of one name apart.
    const std::string folder = gFolder + "/" + std::to_string(gConversions.size());
    *usable = folder + "/" + name + ".bmp";
    OutputFile file;
    if (mkdir(folder.c_str(), 0700) != 0 || !file.Open(*usable, error) || !file.Commit(bytes, error)) {
        // A failed mkdir sets no message of its own, so one is supplied here.
        if (error->empty()) *error = "cannot write a converted copy of the " + std::string(what) + " picture";
        return false;
    }
    gConversions.push_back(*usable);
    return true;
}

void RemoveConvertedPictures() {
    for (size_t i = 0; i < gConversions.size(); ++i) {
        // The copy goes first, because rmdir removes only empty folders.
        unlink(gConversions[i].c_str());
        rmdir((gFolder + "/" + std::to_string(i)).c_str());
    }
    gConversions.clear();
    if (!gFolder.empty()) rmdir(gFolder.c_str());
    gFolder.clear();
}
