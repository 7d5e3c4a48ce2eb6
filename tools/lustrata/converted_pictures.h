// Pictures the module cannot read itself (WebP, TIFF, TGA, PNM, and any
// other format the command line reads), converted for it: a Windows bitmap
// of the same name with .bmp, in a private temporary folder that lives as
// long as the command.
#pragma once
#include <string>

// The path under which the module reads the picture: the path itself when
// its own loader takes it, else a converted copy. Fails with one line
// (what: "environment" or "texture") when neither can read it.
bool ModuleReadablePicture(const std::string& path, const char* what, std::string* usable,
                           std::string* error);

// Removes the converted copies and their folder (at the end of a command,
// and in a batch worker before it exits).
void RemoveConvertedPictures();
