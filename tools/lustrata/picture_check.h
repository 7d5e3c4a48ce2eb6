// The check that the module's own loader reads a picture the user names.
#pragma once
#include <string>

// Checks that the module's own loader reads the picture (what: "environment"
// or "texture", for the message).
bool CheckPictureLoads(const std::string& path, const char* what, std::string* error);
