// The message dialogs: four text parameters filled into the dialog's texts
// at the placeholders ^0 to ^3.
#include "message_dialogs.h"

#include <string.h>

#include "../platform/message_box.h"

namespace {

char gParameters[4][kMessageParameterSize];

// The texts of the controls 99, 100 and 101 of each dialog, as its resource
// holds them, for the platform layer that shows them.
struct MessageTexts {
    const char* resourceName;
    const char* texts[3];
};

const MessageTexts kDialogTexts[] = {
    {"FILE_NOT_FOUND",
     {"Can't open the ^0 file \"^1\".",
      "Try putting this file in your \"environments and textures\" folder.\n\n"
      "Or, help Lustrata find the \"environments and textures\" folder.",
      nullptr}},
    {"NOT_ENOUGH_MEMORY",
     {"The filter cannot run because it can't get enough RAM (memory). Try re-selecting the image.", nullptr,
      nullptr}},
};

void CopyParameter(char* target, const char* text) {
    target[0] = '\0';
    if (text == nullptr) return;
    strncpy(target, text, kMessageParameterSize - 1);
    target[kMessageParameterSize - 1] = '\0';
}

}  // namespace

void SetMessageParameters(const char* p0, const char* p1, const char* p2, const char* p3) {
    CopyParameter(gParameters[0], p0);
    CopyParameter(gParameters[1], p1);
    CopyParameter(gParameters[2], p2);
    CopyParameter(gParameters[3], p3);
}

// One pass from left to right. "^" marks the next character; a marked digit
// 0..3 whose parameter is not empty is replaced, together with its "^", by
// the parameter, and the scan goes on at the start of the inserted text.
// Text that would run past the buffer is cut off at its end. A parameter
// that itself holds a placeholder would be expanded for ever, so the number
// of replacements is bounded by the buffer's size: a text that fits has
// fewer placeholders than that.
void ReplacePlaceholders(char* text, size_t capacity) {
    if (text == nullptr || capacity == 0) return;
    text[capacity - 1] = '\0';
    size_t length = strlen(text);
    size_t replacements = 0;
    bool marked = false;
    size_t i = 0;
    while (i < length) {
        const char c = text[i];
        const int n = c - '0';
        if (marked && n >= 0 && n <= 3 && gParameters[n][0] != '\0' && replacements < capacity) {
            replacements++;
            // Replace text[i - 1 .. i] by the parameter, keeping the tail.
            const char* insert = gParameters[n];
            const size_t start = i - 1;
            size_t insertLength = strlen(insert);
            if (start + insertLength > capacity - 1) insertLength = capacity - 1 - start;
            size_t tailLength = length - (i + 1);
            if (start + insertLength + tailLength > capacity - 1)
                tailLength = capacity - 1 - start - insertLength;
            memmove(text + start + insertLength, text + i + 1, tailLength);
            memcpy(text + start, insert, insertLength);
            length = start + insertLength + tailLength;
            text[length] = '\0';
            marked = false;
            i = start;
            continue;
        }
        marked = c == '^';
        i++;
    }
}

int ShowMessageDialog(const char* resourceName) {
    if (resourceName == nullptr) return 1;
    static char filled[3][kMessageTextSize];
    const char* texts[3] = {nullptr, nullptr, nullptr};
    for (const MessageTexts& dialog : kDialogTexts) {
        if (strcmp(dialog.resourceName, resourceName) != 0) continue;
        for (int k = 0; k < 3; ++k) {
            if (dialog.texts[k] == nullptr) continue;
            strncpy(filled[k], dialog.texts[k], kMessageTextSize - 1);
            filled[k][kMessageTextSize - 1] = '\0';
            ReplacePlaceholders(filled[k], kMessageTextSize);
            texts[k] = filled[k];
        }
    }
    return ShowPlatformMessageDialog(resourceName, texts);
}
