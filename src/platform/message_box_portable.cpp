// Without a windowing system a message dialog is its texts on standard
// error, closed at once with Cancel.
#include <stdio.h>

#include "message_box.h"

namespace {
MessageObserver observer = nullptr;
void* observerContext = nullptr;
}  // namespace

void ObservePlatformMessages(MessageObserver o, void* context) {
    observer = o;
    observerContext = context;
}

int ShowPlatformMessageDialog(const char* resourceName, const char* const texts[3]) {
    if (observer != nullptr) return observer(observerContext, resourceName, texts);
    fprintf(stderr, "%s:\n", resourceName ? resourceName : "message");
    for (int k = 0; k < 3; ++k) {
        if (texts != nullptr && texts[k] != nullptr && texts[k][0] != '\0')
            fprintf(stderr, "  %s\n", texts[k]);
    }
    return 1;
}

void ShowStopMessage(const char* text) {
    fprintf(stderr, "Lustrata: %s\n", text != nullptr ? text : "");
}
