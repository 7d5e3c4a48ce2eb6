// A batch's inputs read from a list: a file, or standard input for "-",
// one path a line or NUL-separated (as find -print0 writes them).
#pragma once
#include <string>
#include <vector>

// The list as messages name it: 'path', or "on standard input" for "-".
std::string InputListName(const std::string& path);

// Appends the list's paths to *inputs. Empty entries are skipped (their
// count in *skipped); a carriage return ending a line is dropped, so that
// a list written on Windows reads the same. Fails with one line in *error
// when the list cannot be read, when a line-separated list holds a NUL
// byte, or when it names "-".
bool ReadInputList(const std::string& path, bool nulSeparated, std::vector<std::string>* inputs,
                   size_t* skipped, std::string* error);
