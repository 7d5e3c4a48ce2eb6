// STUB: replaced by the remembered paths.
#include "remembered_paths.h"
void ReadPictureFolder(FilterGlobals*) {}
void WritePictureFolder(FilterGlobals*) {}
bool ReadRememberedPicture(FilterGlobals*, const char*, char*) {
    return false;
}
void WriteRememberedPictures(FilterGlobals*) {}
void LearnPictureFolder(FilterGlobals*, const char*) {}
void ChoosePictureFolder(FilterGlobals*) {}
