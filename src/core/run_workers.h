// The run's worker threads: the passes that split their work take the crew
// from here; the end of the run (and any owner of a global block) ends it.
#pragma once
#include "../platform/threads.h"
#include "globals.h"

// The crew, started on first use with ThreadLimit() threads; null when the
// limit is 1 or no worker could be started.
WorkerCrew* RunWorkers(FilterGlobals* g);
// Threads RunWorkers gives parts to (1 without a crew).
int32 RunThreads(FilterGlobals* g);
// Ends the crew; the next RunWorkers starts a new one with the limit then.
void EndRunWorkers(FilterGlobals* g);
