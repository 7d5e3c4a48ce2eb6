// The program's interrupt handler: an interrupt, a termination request or a
// hang-up stops the run, removes a named temporary output and asks the host
// to abort the filter.
#include <string.h>

#include "hostlib/host.h"
#include "output_file.h"

namespace {

void OnInterrupt(int) {
    gInterrupted = 1;
    RemovePendingTemporaryFile();
    RequestHostAbort();
}

}  // namespace

void InstallInterruptHandler() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read of standard input returns at the signal.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}
