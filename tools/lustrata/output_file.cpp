// Temporary output files and the interrupt flag that guards their commit.
#include "output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hostlib/host.h"

// Writes output through a temporary file in the target's folder and renames it over the target at
// the end, so that a failed or interrupted run leaves the old target alone. Open creates the file,
// then Commit writes bytes into it, or another writer fills it by path and CommitWritten finishes.
// SIGINT and SIGTERM set this flag, which stops the write loop and turns the commit into a
// failure. Failed commits and the destructor go through Discard, which removes the temporary file.
volatile sig_atomic_t gInterrupted = 0;

namespace {

void OnInterrupt(int) {
    gInterrupted = 1;
    RequestHostAbort();
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // "out.png" gives ".", "/out.png" gives "/" and "/a/out.png" gives "/a".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

void InstallInterruptHandler() {
    struct sigaction action;
    // Zeroed flags leave SA_RESTART off, so a signal makes a blocked write return EINTR and the
    // loop in Commit gets to test gInterrupted.
    memset(&action, 0, sizeof action);
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool OutputFile::Open(const std::string& target, std::string* error) {
    // An object opened a second time first drops its earlier temporary file.
    Discard();
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        *error = "cannot write '" + target + "': it is a folder";
        return false;
    }
    // rename cannot cross file systems, so the temporary file must be in the target's own folder.
    std::string pattern = FolderOf(target) + "/.lustrata-output-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkstemp replaces the X's in place and needs a writable, terminated string.
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) {
        *error = "cannot write '" + target + "': " + strerror(errno);
        return false;
    }
    temp_ = name.data();
    target_ = target;
    // mkstemp makes the file private; give it the usual permissions.
    mode_t mask = umask(0);
    // The mask can be read only by setting it, so the second call puts it back. A mask of 022
    // gives mode 0644.
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
    return true;
}

bool OutputFile::Commit(const std::vector<uint8_t>& bytes, std::string* error) {
    if (fd_ < 0) {
        *error = "no output file is open";
        return false;
    }
    size_t done = 0;
    while (done < bytes.size() && !gInterrupted) {
        ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = "cannot write '" + target_ + "': " + strerror(errno);
            Discard();
            return false;
        }
        // write may take fewer bytes than asked; the next pass continues from there.
        done += (size_t)n;
    }
    return CommitWritten(error);
}

bool OutputFile::CommitWritten(std::string* error) {
    if (fd_ < 0) {
        *error = "no output file is open";
        return false;
    }
    if (close(fd_) != 0 && !gInterrupted) {
        // The descriptor is given up even when close fails, so Discard must not close it again.
        fd_ = -1;
        *error = "cannot write '" + target_ + "': " + strerror(errno);
        Discard();
        return false;
    }
    fd_ = -1;
    if (gInterrupted) {
        *error = "interrupted; no output written";
        Discard();
        return false;
    }
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
        *error = "cannot write '" + target_ + "': " + strerror(errno);
        Discard();
        return false;
    }
    // The temporary name no longer exists after the rename; clearing it leaves Discard nothing to
    // unlink.
    temp_.clear();
    return true;
}

void OutputFile::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}
