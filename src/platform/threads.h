// Worker threads for work whose result cannot depend on them: a caller splits
// a job into parts that touch disjoint memory, and RunParts runs every part
// once, on the crew's threads and the caller's own, and returns when all are
// done. With one thread the parts run on the caller, in order.
#pragma once
#include <stdint.h>

typedef void (*PartProc)(void* context, int32_t part);

struct WorkerCrew;

// Threads a render may use: the LUSTRATA_THREADS environment variable when it
// holds a number from 1 on, otherwise the processor count; at most
// kMaxWorkerThreads.
enum { kMaxWorkerThreads = 64 };
int32_t ThreadLimit();

// A crew of threads - 1 workers waiting for parts; null when threads is 1 or
// no worker could be started (RunParts then runs everything on the caller).
WorkerCrew* StartWorkerCrew(int32_t threads);
// Threads that take parts: the workers and the caller (1 for a null crew).
int32_t CrewThreads(const WorkerCrew* crew);
// Runs proc(context, p) for p = 0 .. parts - 1 and waits for all of them.
void RunParts(WorkerCrew* crew, int32_t parts, PartProc proc, void* context);
// Ends the workers and frees the crew (null is allowed).
void StopWorkerCrew(WorkerCrew* crew);
