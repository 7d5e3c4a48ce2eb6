// The render command: one input into one output, or several inputs into an
// output folder, one worker process per file and up to --jobs at a time.
//
// The workers are processes (fork of this program), not threads: the module
// keeps state for the whole module, not per host session: the host
// library's active session, the private store of remembered paths, the fixed
// clock, the portable dialog answers and static message and path buffers.
// Two renders in one process would share those; in processes each render
// starts from the same state as a single render, and so gives the same bytes.
#pragma once
#include <string>
#include <vector>

#include "render_file.h"

struct BatchOptions {
    std::vector<std::string> files;  // inputs, or INPUT OUTPUT without an output folder
    std::string outputDir;           // "" for a single render
    std::string namePattern = "{stem}.png";
    int jobs = 0;            // 0: one per core
    std::string inputsFrom;  // a list of more inputs ("-": standard input), or ""
    bool nulSeparated = false;
    bool jsonLines = false;  // one JSON line for each result on standard output
};

// The output name for an input: the pattern with {stem} (the input's name
// without folder and extension), {name} (with extension) and {ext}
// replaced. Fails when the pattern gives no usable file name.
bool BatchOutputName(const std::string& pattern, const std::string& input, std::string* name,
                     std::string* error);

// `lustrata render` with one or several inputs; returns the exit code.
int RunRenderCommand(const BatchOptions& batch, RenderFileOptions options);
