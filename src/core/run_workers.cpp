// The run's worker threads, kept in the global block.
#include "run_workers.h"

WorkerCrew* RunWorkers(FilterGlobals* g) {
    if (!g->workersStarted) {
        g->workers = StartWorkerCrew(ThreadLimit());
        g->workersStarted = 1;
    }
    return g->workers;
}

int32 RunThreads(FilterGlobals* g) {
    return CrewThreads(RunWorkers(g));
}

void EndRunWorkers(FilterGlobals* g) {
    StopWorkerCrew(g->workers);
    g->workers = nullptr;
    g->workersStarted = 0;
}
