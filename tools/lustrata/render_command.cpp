// The render command. A batch gathers its inputs (the arguments, then any
// list), checks the pattern and folder, forks one worker per input (up to
// the job count at once), collects each worker's exit code, messages and
// time, and ends with the count of failures.
#include "render_command.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include "cli_errors.h"
#include "cli_paths.h"
#include "converted_pictures.h"
#include "input_list.h"
#include "output_file.h"
#include "result_lines.h"

namespace {

struct Worker {
    size_t index;    // into the inputs
    FILE* messages;  // the worker's standard error
    std::chrono::steady_clock::time_point start;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A worker's failure for its JSON line: its last message, without the
// program's name.
std::string LastMessage(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '\n') --end;
    const size_t newline = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
    const size_t start = newline == std::string::npos ? 0 : newline + 1;
    std::string line = text.substr(start, end - start);
    if (line.compare(0, 10, "lustrata: ") == 0) line = line.substr(10);
    return line.empty() ? "the render ended abnormally" : line;
}

void PrintResultLine(bool show, const std::string& input, const std::string& output, bool ok,
                     const std::string& error, double seconds) {
    if (!show) return;
    fputs(ResultJsonLine(input, output, ok, error, seconds).c_str(), stdout);
    fflush(stdout);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void DrawBatchBar(size_t done, size_t total, bool show) {
    if (!show) return;
    const int kWidth = 40;
    const int filled = total == 0 ? kWidth : (int)(done * kWidth / total);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    fprintf(stderr, "\r[%s] %zu/%zu files", bar, done, total);
    fflush(stderr);
}

#if defined(__SANITIZE_ADDRESS__)
#define LUSTRATA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUSTRATA_ADDRESS_SANITIZER 1
#endif
#endif

// Each worker's share of the memory the machine has available when the
// batch starts (at least 1 GiB), so that workers on every core together
// run out of memory one by one, with a message, rather than the machine;
// 0 for no limit (one job, or no figure).
uint64_t WorkerMemoryShare(size_t jobs) {
#if defined(__linux__) && !defined(LUSTRATA_ADDRESS_SANITIZER)
    if (jobs < 2) return 0;
    FILE* f = fopen("/proc/meminfo", "r");
    if (f == nullptr) return 0;
    char line[128];
    unsigned long long kib = 0;
    while (fgets(line, sizeof line, f) != nullptr && sscanf(line, "MemAvailable: %llu kB", &kib) != 1) {
    }
    fclose(f);
    const uint64_t share = (uint64_t)kib * 1024 / jobs;
    return kib == 0 ? 0 : share > ((uint64_t)1 << 30) ? share : (uint64_t)1 << 30;
#else
    (void)jobs;
    return 0;
#endif
}

// Runs one render in a child process; its standard error goes to an
// anonymous file that the parent prints when the child ends. Its data
// memory is held to memoryShare bytes (0: no limit).
pid_t StartWorker(const RenderFileOptions& options, FILE* messages, uint64_t memoryShare) {
    fflush(stdout);
    fflush(stderr);
    const pid_t batchPid = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
#ifdef __linux__
    // A worker whose batch is gone, even by a kill, stops as if interrupted.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != batchPid) _exit(kExitInterrupted);
#endif
    dup2(fileno(messages), 2);
#ifdef __linux__
    struct rlimit limit;
    if (memoryShare > 0 && getrlimit(RLIMIT_DATA, &limit) == 0 &&
        (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > memoryShare)) {
        limit.rlim_cur = (rlim_t)memoryShare;
        setrlimit(RLIMIT_DATA, &limit);
    }
#else
    (void)memoryShare;
#endif
    const int code = RenderFile(options);
    RemoveConvertedPictures();
    _exit(code);
}

}  // namespace

bool BatchOutputName(const std::string& pattern, const std::string& input, std::string* name,
                     std::string* error) {
    const std::string file = BaseName(input);
    const size_t dot = file.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
    const std::string ext = stem.size() == file.size() ? "" : file.substr(dot + 1);
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const size_t close = pattern.find('}', i);
            const std::string key = close == std::string::npos ? "" : pattern.substr(i + 1, close - i - 1);
            if (key != "stem" && key != "name" && key != "ext") {
                *error = "bad --name '" + pattern + "': only {stem}, {name} and {ext} may be replaced";
                return false;
            }
            out += key == "stem" ? stem : key == "name" ? file : ext;
            i = close;
        } else {
            out += pattern[i];
        }
    }
    if (out.empty() || out.find('/') != std::string::npos || out == "." || out == "..") {
        *error = "bad --name '" + pattern + "': it must give a file name without a folder";
        return false;
    }
    *name = out;
    return true;
}

namespace {

// Renders inputs[i] into outputs[i], up to the job count at once, each in
// a worker process; returns the batch's exit code.
int RunWorkers(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
               const BatchOptions& batch, RenderFileOptions options) {
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const size_t jobs = batch.jobs > 0 ? (size_t)batch.jobs : (size_t)(cores > 0 ? cores : 1);
    const uint64_t memoryShare = WorkerMemoryShare(jobs < inputs.size() ? jobs : inputs.size());
    const bool bar = !options.quiet && isatty(2);
    options.quiet = true;  // the batch draws one bar for all

    std::map<pid_t, Worker> running;
    size_t next = 0, done = 0, failures = 0;
    DrawBatchBar(0, inputs.size(), bar);
    while ((next < inputs.size() || !running.empty()) && !gInterrupted) {
        while (next < inputs.size() && running.size() < jobs && !gInterrupted) {
            FILE* messages = tmpfile();
            const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
            RenderFileOptions one = options;
            one.input = inputs[next];
            one.output = outputs[next];
            const pid_t pid = messages != nullptr ? StartWorker(one, messages, memoryShare) : -1;
            if (pid < 0) {
                if (messages != nullptr) fclose(messages);
                if (running.empty()) {
                    ReportError(std::string("cannot start a worker: ") + strerror(errno));
                    return kExitFailure;
                }
                break;  // wait for a worker to end, then try again
            }
            running[pid] = Worker{next, messages, started};
            ++next;
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto found = running.find(pid);
        if (found == running.end()) continue;
        const Worker w = found->second;
        running.erase(found);
        ++done;
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // The worker's own lines, then which file failed.
        std::string text;
        rewind(w.messages);
        char chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, w.messages)) > 0) text.append(chunk, got);
        fclose(w.messages);
        if (bar) fputs("\r\033[K", stderr);
        PrintResultLine(batch.jsonLines, inputs[w.index], outputs[w.index], ok, ok ? "" : LastMessage(text),
                        SecondsSince(w.start));
        if (!ok) {
            ++failures;
            if (text.empty()) text = "lustrata: the render ended abnormally\n";
            fprintf(stderr, "%s: %s", EscapeControlCharacters(inputs[w.index]).c_str(),
                    text.compare(0, 10, "lustrata: ") == 0 ? text.c_str() + 10 : text.c_str());
        } else {
            fputs(text.c_str(), stderr);
        }
        DrawBatchBar(done, inputs.size(), bar);
    }
    // An interrupt of the batch alone (not of its process group) reaches
    // the workers too, so that none writes its output afterwards.
    for (auto& r : running) {
        if (gInterrupted) kill(r.first, SIGTERM);
        waitpid(r.first, nullptr, 0);
        fclose(r.second.messages);
        PrintResultLine(batch.jsonLines, inputs[r.second.index], outputs[r.second.index], false,
                        "interrupted", SecondsSince(r.second.start));
    }
    if (bar) fputc('\n', stderr);
    if (gInterrupted) {
        ReportError("interrupted; " + std::to_string(done) + " of " + std::to_string(inputs.size()) +
                    " files done");
        return kExitInterrupted;
    }
    const size_t total = inputs.size();
    fprintf(stderr, "lustrata: %zu of %zu files rendered, %zu failed\n", total - failures, total, failures);
    return failures == 0 ? kExitOk : kExitFailure;
}

}  // namespace

int RunRenderCommand(const BatchOptions& batch, RenderFileOptions options) {
    std::vector<std::string> inputs = batch.files;
    if (!batch.inputsFrom.empty()) {
        if (batch.outputDir.empty()) {
            ReportError("--inputs-from renders into a folder: give --output-dir DIR");
            return kExitUsage;
        }
        if (batch.inputsFrom == "-" && std::find(inputs.begin(), inputs.end(), "-") != inputs.end()) {
            ReportError("standard input cannot be both the input list and an input");
            return kExitUsage;
        }
        size_t skipped = 0;
        std::string error;
        if (!ReadInputList(batch.inputsFrom, batch.nulSeparated, &inputs, &skipped, &error)) {
            ReportError(error);
            return kExitUsage;
        }
        if (skipped > 0)
            ReportNote(std::to_string(skipped) + (skipped == 1 ? " empty entry" : " empty entries") +
                       " of the input list skipped");
    }
    if (batch.outputDir.empty()) {
        if (inputs.size() != 2) {
            ReportError("render takes INPUT OUTPUT, or several inputs with --output-dir DIR");
            return kExitUsage;
        }
        options.input = inputs[0];
        options.output = inputs[1];
        if (options.input != "-" && SameFile(options.input, options.output)) {
            ReportError("'" + options.output +
                        "' is the input; a render never writes over its input: give another OUTPUT");
            return kExitUsage;
        }
        if (!batch.jsonLines) return RenderFile(options);
        ImageWriteOptions format;
        std::string error;
        if (options.output == "-") error = "--json-lines prints on standard output: give a file as OUTPUT";
        if (!error.empty() || !ResolveOutputOptions(options.write, options.output, &format, &error)) {
            ReportError(error);
            return kExitUsage;
        }
        return RunWorkers({options.input}, {options.output}, batch, options);
    }
    if (inputs.empty()) {
        ReportError(
            batch.inputsFrom.empty()
                ? std::string(
                      "render --output-dir needs inputs: give them as arguments or --inputs-from FILE")
                : "the input list " + InputListName(batch.inputsFrom) + " names no inputs");
        return kExitUsage;
    }
    // Every output name first: two inputs must not write one file, and no
    // output may replace an input. Nothing is rendered when one would.
    std::vector<std::string> outputs;
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string name, error;
        if (!BatchOutputName(batch.namePattern, inputs[i], &name, &error)) {
            ReportError(error);
            return kExitUsage;
        }
        const std::string path = WithSlash(batch.outputDir) + name;
        auto found = seen.find(path);
        if (found != seen.end()) {
            ReportError("'" + inputs[found->second] + "' and '" + inputs[i] + "' would both be written to '" +
                        path + "'; give --name a pattern that tells them apart");
            return kExitUsage;
        }
        seen[path] = i;
        outputs.push_back(path);
    }
    // Each file is looked at once, so that a list of many thousands is
    // checked as quickly as a few (links and other spellings count).
    std::map<std::pair<dev_t, ino_t>, size_t> inputFiles;
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::pair<dev_t, ino_t> id;
        if (inputs[i] != "-" && FileIdentity(inputs[i], &id)) inputFiles.emplace(id, i);
    }
    for (const std::string& output : outputs) {
        std::pair<dev_t, ino_t> id;
        auto found = FileIdentity(output, &id) ? inputFiles.find(id) : inputFiles.end();
        if (found == inputFiles.end()) continue;
        ReportError("'" + output + "' is the input '" + inputs[found->second] +
                    "'; a render never writes over its inputs: choose another --output-dir or --name");
        return kExitUsage;
    }
    std::string folderError;
    if (!MakeFolders(batch.outputDir, &folderError)) {
        ReportError("--output-dir: " + folderError);
        return kExitFailure;
    }
    return RunWorkers(inputs, outputs, batch, options);
}
