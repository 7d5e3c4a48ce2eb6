// The three remembered paths: the "environments and textures" folder and the
// last environment and texture pictures.
#pragma once
#include "../core/globals.h"

void ReadPictureFolder(FilterGlobals* g);
void WritePictureFolder(FilterGlobals* g);
// Reads "ChromeFile" or "TextureFile" into target (260 bytes) when present.
bool ReadRememberedPicture(FilterGlobals* g, const char* valueName, char* target);
void WriteRememberedPictures(FilterGlobals* g);
void LearnPictureFolder(FilterGlobals* g, const char* path);
// The folder of a file the user picked (a path field, cut to 259 bytes)
// becomes the pictures folder.
void SetPictureFolderFromFile(FilterGlobals* g, char* chosen);
