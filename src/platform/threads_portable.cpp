// Worker threads on the C++ standard library.
#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "threads.h"

struct WorkerCrew {
    std::thread* workers[kMaxWorkerThreads];
    std::condition_variable wake[kMaxWorkerThreads];  // per worker: a job for it, or the end
    int32_t workerCount;
    std::mutex lock;
    std::condition_variable finished;  // the last busy worker left the job
    uint32_t generation;               // counts jobs; a worker runs each one once
    int32_t wanted;                    // workers 0 .. wanted - 1 take part in the current job
    bool quitting;
    int32_t busy;  // workers still inside the current job
    // The current job.
    PartProc proc;
    void* context;
    int32_t parts;
    std::atomic<int32_t> nextPart;
};

namespace {

void TakeParts(WorkerCrew* crew) {
    for (;;) {
        int32_t part = crew->nextPart.fetch_add(1);
        if (part >= crew->parts) return;
        crew->proc(crew->context, part);
    }
}

void WorkerLoop(WorkerCrew* crew, int32_t index) {
    uint32_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(crew->lock);
            crew->wake[index].wait(
                hold, [&] { return crew->quitting || (crew->generation != seen && index < crew->wanted); });
            if (crew->quitting) return;
            seen = crew->generation;
        }
        TakeParts(crew);
        std::lock_guard<std::mutex> hold(crew->lock);
        if (--crew->busy == 0) crew->finished.notify_one();
    }
}

}  // namespace

int32_t ThreadLimit() {
    const char* text = getenv("LUSTRATA_THREADS");
    long n = 0;
    if (text != nullptr && *text != 0) {
        char* end = nullptr;
        n = strtol(text, &end, 10);
        if (*end != 0) n = 0;
    }
    if (n < 1) n = (long)std::thread::hardware_concurrency();
    if (n < 1) n = 1;
    if (n > kMaxWorkerThreads) n = kMaxWorkerThreads;
    return (int32_t)n;
}

WorkerCrew* StartWorkerCrew(int32_t threads) {
    if (threads > kMaxWorkerThreads) threads = kMaxWorkerThreads;
    if (threads <= 1) return nullptr;
    WorkerCrew* crew = new WorkerCrew();
    crew->workerCount = 0;
    crew->generation = 0;
    crew->quitting = false;
    crew->busy = 0;
    crew->wanted = 0;
    crew->parts = 0;
    // A thread the system refuses ends the crew where it is.
    for (int32_t k = 0; k < threads - 1; k++) {
        try {
            crew->workers[k] = new std::thread(WorkerLoop, crew, k);
        } catch (...) {
            break;
        }
        crew->workerCount++;
    }
    if (crew->workerCount == 0) {
        delete crew;
        return nullptr;
    }
    return crew;
}

int32_t CrewThreads(const WorkerCrew* crew) {
    return crew == nullptr ? 1 : crew->workerCount + 1;
}

void RunParts(WorkerCrew* crew, int32_t parts, PartProc proc, void* context) {
    if (crew == nullptr || parts <= 1) {
        for (int32_t p = 0; p < parts; p++) proc(context, p);
        return;
    }
    // The caller takes parts too: only parts - 1 workers are woken.
    int32_t wanted = parts - 1 < crew->workerCount ? parts - 1 : crew->workerCount;
    {
        std::lock_guard<std::mutex> hold(crew->lock);
        crew->proc = proc;
        crew->context = context;
        crew->parts = parts;
        crew->nextPart.store(0);
        crew->busy = wanted;
        crew->wanted = wanted;
        crew->generation++;
    }
    for (int32_t k = 0; k < wanted; k++) crew->wake[k].notify_one();
    TakeParts(crew);
    std::unique_lock<std::mutex> hold(crew->lock);
    crew->finished.wait(hold, [&] { return crew->busy == 0; });
}

void StopWorkerCrew(WorkerCrew* crew) {
    if (crew == nullptr) return;
    {
        std::lock_guard<std::mutex> hold(crew->lock);
        crew->quitting = true;
    }
    for (int32_t k = 0; k < crew->workerCount; k++) crew->wake[k].notify_one();
    for (int32_t k = 0; k < crew->workerCount; k++) {
        crew->workers[k]->join();
        delete crew->workers[k];
    }
    delete crew;
}
