// Without a windowing system there are no choosers: each call takes the next
// queued answer, and answers "cancelled" when there is none. A null or empty
// queued answer stands for a cancelled chooser.
#include <string.h>

#include "file_choosers.h"

namespace {

enum { kQueueSize = 16, kPathSize = 260 };

char gAnswers[kQueueSize][kPathSize];
int gAnswerCount = 0;

bool TakeAnswer(char* path) {
    if (gAnswerCount == 0) return false;
    char answer[kPathSize];
    memcpy(answer, gAnswers[0], kPathSize);
    memmove(gAnswers[0], gAnswers[1], (size_t)(gAnswerCount - 1) * kPathSize);
    gAnswerCount--;
    if (answer[0] == '\0') return false;
    memcpy(path, answer, kPathSize);
    return true;
}

}  // namespace

bool ChooseFileToOpen(int, const char*, char* path) {
    return TakeAnswer(path);
}
bool ChooseFileToSave(int, const char*, char* path) {
    return TakeAnswer(path);
}

void QueueChooserAnswer(const char* path) {
    if (gAnswerCount == kQueueSize) return;
    char* slot = gAnswers[gAnswerCount++];
    memset(slot, 0, kPathSize);
    if (path != nullptr) strncpy(slot, path, kPathSize - 1);
}

void ClearChooserAnswers() {
    gAnswerCount = 0;
}
