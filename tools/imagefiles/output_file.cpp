// Temporary output files and the interrupt flag that guards their commit.
#include "output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image_codecs.h"

volatile sig_atomic_t gInterrupted = 0;

namespace {

// The named temporary file in use, for the signal handler.
char gPendingTemporary[PATH_MAX + 1];

void SetPending(const std::string& name) {
    gPendingTemporary[0] = '\0';
    if (name.size() < sizeof gPendingTemporary) {
        memcpy(gPendingTemporary, name.c_str(), name.size() + 1);
    }
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The path with symbolic links followed, as far as they lead (a dangling
// link gives the file it names, which is then created).
std::string FollowLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        char link[PATH_MAX + 1];
        ssize_t n = readlink(p.c_str(), link, PATH_MAX);
        if (n <= 0) return p;
        link[n] = '\0';
        p = link[0] == '/' ? std::string(link) : FolderOf(p) + "/" + link;
    }
    return p;
}

// A name for a named temporary file beside target.
std::string TemporaryName(const std::string& target) {
    static unsigned counter = 0;
    return FolderOf(target) + "/.lustrata-output-" + std::to_string(getpid()) + "-" +
           std::to_string(++counter);
}

}  // namespace

bool DecodingInterrupted() {
    return gInterrupted != 0;
}

void RemovePendingTemporaryFile() {
    if (gPendingTemporary[0] != '\0') unlink(gPendingTemporary);
}

bool OutputFile::Open(const std::string& target, std::string* error) {
    Discard();
    toStandardOutput_ = target == "-";
    shown_ = toStandardOutput_ ? "standard output" : QuotedName(target);
    if (toStandardOutput_) return true;
    target_ = FollowLinks(target);
    const std::string folder = FolderOf(target_);

    // What a replaced file keeps: its permissions and owner.
    mode_t mask = umask(0);
    umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat st;
    bool exists = stat(target_.c_str(), &st) == 0;
    // The file is written aside and moved into place: what must be
    // writable is its folder.
    if ((!exists || !S_ISDIR(st.st_mode)) && access(folder.c_str(), W_OK | X_OK) != 0 &&
        (errno == EACCES || errno == EROFS)) {
        *error = "cannot write " + shown_ + ": its folder " + QuotedName(folder) + " is read-only to you";
        return false;
    }
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            *error = "cannot write " + shown_ + ": it is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            *error = "cannot write " + shown_ + ": it is not a regular file";
            return false;
        }
        if (access(target_.c_str(), W_OK) != 0) {
            *error = "cannot write " + shown_ + ": " + strerror(errno) + " (the file is read-only to you)";
            return false;
        }
        mode = st.st_mode & 07777;
    }

#ifdef O_TMPFILE
    // Unnamed: linked into place at the end through /proc.
    if (access("/proc/self/fd", X_OK) == 0) {
        fd_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            unnamed_ = true;
            tempPath_ = "/proc/self/fd/" + std::to_string(fd_);
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            *error = "cannot write " + shown_ + ": " + strerror(errno);
            return false;
        }
    }
#endif
    if (fd_ < 0) {
        tempName_ = TemporaryName(target_);
        fd_ = open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            *error = "cannot write " + shown_ + ": " + strerror(errno);
            tempName_.clear();
            return false;
        }
        SetPending(tempName_);
        tempPath_ = tempName_;
    }
    fchmod(fd_, mode);
    if (exists && (st.st_uid != geteuid() || st.st_gid != getegid())) {
        // Possible only for root or a group of the writer's; otherwise the
        // file becomes the writer's, as any new file would.
        if (fchown(fd_, st.st_uid, st.st_gid) == 0) fchmod(fd_, mode);
    }
    return true;
}

bool OutputFile::Commit(const std::vector<uint8_t>& bytes, std::string* error) {
    const int fd = toStandardOutput_ ? 1 : fd_;
    if (fd < 0) {
        *error = "no output file is open";
        return false;
    }
    size_t done = 0;
    while (done < bytes.size() && !gInterrupted) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = "cannot write " + shown_ + ": " + strerror(errno);
            Discard();
            return false;
        }
        done += (size_t)n;
    }
    if (toStandardOutput_) {
        if (gInterrupted) {
            *error = "interrupted; the output is incomplete";
            return false;
        }
        return true;
    }
    return CommitWritten(error);
}

bool OutputFile::PlaceFile(std::string* error) {
    if (!unnamed_) {
        if (rename(tempName_.c_str(), target_.c_str()) == 0) return true;
        *error = strerror(errno);
        return false;
    }
    // A new file is linked in directly; an existing one is replaced by a
    // rename, through a name that exists only for that moment.
    if (linkat(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) {
        *error = strerror(errno);
        return false;
    }
    tempName_ = TemporaryName(target_);
    SetPending(tempName_);
    if (linkat(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, tempName_.c_str(), AT_SYMLINK_FOLLOW) != 0 ||
        rename(tempName_.c_str(), target_.c_str()) != 0) {
        *error = strerror(errno);
        return false;
    }
    return true;
}

bool OutputFile::CommitWritten(std::string* error) {
    if (toStandardOutput_) {
        *error = "this output cannot be written to standard output";
        return false;
    }
    if (fd_ < 0) {
        *error = "no output file is open";
        return false;
    }
    if (gInterrupted) {
        *error = "interrupted; no output written";
        Discard();
        return false;
    }
    std::string why;
    if (!PlaceFile(&why)) {
        *error = "cannot write " + shown_ + ": " + why;
        Discard();
        return false;
    }
    close(fd_);
    fd_ = -1;
    gPendingTemporary[0] = '\0';
    tempName_.clear();
    tempPath_.clear();
    unnamed_ = false;
    return true;
}

void OutputFile::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!tempName_.empty()) unlink(tempName_.c_str());
    gPendingTemporary[0] = '\0';
    tempName_.clear();
    tempPath_.clear();
    unnamed_ = false;
}
