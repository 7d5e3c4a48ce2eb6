// Progress and abort: progress reports are recorded and, when asked, drawn
// as a bar on standard error; the abort procedure answers the Ctrl-C request
// and a test switch.
#include <stdio.h>

#include <algorithm>

#include "host_internal.h"

#if defined(_WIN32)
#include <io.h>
#define HOST_ISATTY(fd) _isatty(fd)
#define HOST_FILENO(f) _fileno(f)
#else
#include <unistd.h>
#define HOST_ISATTY(fd) isatty(fd)
#define HOST_FILENO(f) fileno(f)
#endif

volatile sig_atomic_t abortRequested = 0;

namespace {

bool ProgressBarWanted() {
    return activeSession->options.showProgress && HOST_ISATTY(HOST_FILENO(stderr));
}

// Draws the bar at a percentage, only when it changes (a render reports
// every row of every pass).
void DrawProgressBar(HostSession* s, int percent) {
    if (percent == s->barPercent) return;
    const int kWidth = 40;
    const int filled = percent * kWidth / 100;
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    fprintf(stderr, "\r[%s] %3d%%", bar, percent);
    fflush(stderr);
    s->barShown = true;
    s->barPercent = percent;
}

}  // namespace

namespace {

// The strict host's bar only grows, against one total, within it.
void CheckProgress(HostSession* s, int32 done, int32 total) {
    const std::string report = std::to_string(done) + " of " + std::to_string(total);
    if (total <= 0 || done < 0 || done > total)
        AddViolation(s, "progress " + report + " is outside its total");
    if (s->progressSeen && total != s->lastTotal)
        AddViolation(s, "progress total changed from " + std::to_string(s->lastTotal) + " to " +
                            std::to_string(total));
    if (s->progressSeen && done < s->lastDone)
        AddViolation(s, "progress went back from " + std::to_string(s->lastDone) + " to " + report);
    s->progressSeen = true;
    s->lastDone = done;
    s->lastTotal = total;
}

}  // namespace

void PI_CALL HostProgress(int32 done, int32 total) {
    if (activeSession == nullptr) return;
    if (CheckingModule(activeSession)) CheckProgress(activeSession, done, total);
    activeSession->progress.push_back(HostProgressReport{done, total});
    if (ProgressBarWanted() && total > 0) {
        // The module's steps need not end at its total (they may pass it or
        // stop short); the bar stays within 0..100 % and a finished run
        // shows 100 %.
        const int64_t shown = std::clamp<int64_t>(done, 0, total);
        DrawProgressBar(activeSession, (int)(shown * 100 / total));
    }
    if (activeSession->options.onProgress) activeSession->options.onProgress(done, total);
}

Boolean PI_CALL HostTestAbort() {
    if (abortRequested) return true;
    if (activeSession == nullptr) return false;
    const int32 after = activeSession->options.abortAfterChecks;
    const int32 check = activeSession->abortChecks++;
    return after >= 0 && check >= after;
}

void EndProgressBar(HostSession* s, bool finished) {
    if (s->barShown) {
        if (finished) DrawProgressBar(s, 100);
        fputc('\n', stderr);
    }
    s->barShown = false;
    s->barPercent = -1;
}

void RequestHostAbort() {
    abortRequested = 1;
}
void ClearHostAbort() {
    abortRequested = 0;
}
