// Output files that appear whole or not at all. The bytes go to a temporary
// file in the target's folder that is moved into place when complete: on
// Linux an unnamed one (O_TMPFILE) that no signal, not even a kill, can
// leave behind; elsewhere a named one that the interrupt handler removes.
// Replacing a file keeps its permissions and owner, a symbolic link is
// written through to its target, and "-" is standard output.
#pragma once
#include <signal.h>
#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

// Set by the interrupt handler; a set flag stops decoding and any commit.
extern volatile sig_atomic_t gInterrupted;

// Catches SIGINT, SIGTERM and SIGHUP: sets gInterrupted, removes a named
// temporary file and asks the host to abort. Defined by the program.
void InstallInterruptHandler();

// For the interrupt handler: removes the named temporary file of an output
// being written, if any (async-signal-safe).
void RemovePendingTemporaryFile();

class OutputFile {
   public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    // Checks the target (a folder, a non-regular file, or a file the user
    // may not write is refused) and creates the temporary file beside it.
    bool Open(const std::string& target, std::string* error);
    // Writes the bytes and moves the temporary file to the target.
    bool Commit(const std::vector<uint8_t>& bytes, std::string* error);
    // For writers that fill a file by its path: a path to the temporary
    // file, and its commit once such a writer is done.
    const std::string& TempPath() const { return tempPath_; }
    bool CommitWritten(std::string* error);
    // Removes the temporary file, if any.
    void Discard();

   private:
    bool PlaceFile(std::string* error);

    std::string shown_;     // the target as given, quoted for messages
    std::string target_;    // the target with symbolic links followed
    std::string tempName_;  // a named temporary file, or empty
    std::string tempPath_;  // a path that opens the temporary file
    int fd_ = -1;
    bool unnamed_ = false;
    bool toStandardOutput_ = false;
};
