// Reading a batch's list of inputs.
#include "input_list.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace {

// fread returns 0 both at the end of the file and on an error, so ferror tells them apart. NUL
// bytes are kept in the text.
bool ReadAll(FILE* f, std::string* text) {
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) text->append(chunk, got);
    return ferror(f) == 0;
}

}  // namespace

std::string InputListName(const std::string& path) {
    return path == "-" ? "on standard input" : "'" + path + "'";
}

bool ReadInputList(const std::string& path, bool nulSeparated, std::vector<std::string>* inputs,
                   size_t* skipped, std::string* error) {
    const std::string shown = InputListName(path);
    std::string text;
    FILE* f = path == "-" ? stdin : fopen(path.c_str(), "rb");
    if (f == nullptr) {
        *error = "cannot read the input list " + shown + ": " + strerror(errno);
        return false;
    }
    const bool read = ReadAll(f, &text);
    // Saved at once, because fclose may change errno before the message is built.
    const int readErrno = errno;
    if (f != stdin) fclose(f);
    if (!read) {
        *error = "cannot read the input list " + shown + ": " + strerror(readErrno);
        return false;
    }
    const char separator = nulSeparated ? '\0' : '\n';
    if (!nulSeparated && text.find('\0') != std::string::npos) {
        *error = "the input list " + shown + " holds a NUL byte; give -0 for a NUL-separated list";
        return false;
    }
    *skipped = 0;
    size_t start = 0, entry = 0;
    // A separator at the very end starts no further entry: "a\nb\n" gives two entries, while
    // "a\n\nb" gives three, with the middle one skipped.
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        // Without a final separator this lands one past the text's size, which ends the loop.
        start = end + 1;
        // Counted before empty entries are skipped, so the number in the message below is the
        // position in the list itself.
        ++entry;
        if (!nulSeparated && !item.empty() && item.back() == '\r') item.pop_back();
        if (item.empty()) {
            ++*skipped;
            continue;
        }
        // On this failure the paths read so far have already been appended to *inputs.
        if (item == "-") {
            *error = "the input list " + shown + " names '-' (entry " + std::to_string(entry) +
                     "); standard input cannot be a listed input: write ./- for a file named -";
            return false;
        }
        inputs->push_back(item);
    }
    return true;
}
