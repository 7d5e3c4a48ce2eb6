// Output files that appear whole or not at all: the bytes go to a temporary
// file in the target's folder, which is renamed into place when complete.
#pragma once
#include <signal.h>
#include <stdint.h>

#include <string>
#include <vector>

// Set by the interrupt handler; a set flag stops any commit.
extern volatile sig_atomic_t gInterrupted;

// Catches SIGINT and SIGTERM: sets gInterrupted and asks the host to abort.
void InstallInterruptHandler();

class OutputFile {
   public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Discard(); }

    // Creates the temporary file beside target; fails when the folder is
    // not writable.
    bool Open(const std::string& target, std::string* error);
    // Writes the bytes and renames the temporary file to the target.
    bool Commit(const std::vector<uint8_t>& bytes, std::string* error);
    // For writers that fill a file by its path: the temporary file's path,
    // and its commit (close and rename) once such a writer is done.
    const std::string& TempPath() const { return temp_; }
    bool CommitWritten(std::string* error);
    // Removes the temporary file, if any.
    void Discard();

   private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};
