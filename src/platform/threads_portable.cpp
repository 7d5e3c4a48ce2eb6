// Worker threads on the C++ standard library.
//
// A job is published as one 64-bit ticket: its number, its part count and
// the next part to hand out. A thread claims a part by advancing the ticket,
// so a worker that wakes late, after the job is done or while the next one
// runs, can never take a part that does not exist, and the caller waits for
// the parts to finish, not for every worker to turn up. Jobs come in quick
// succession (one per row of a pass): a worker watches for the next one for
// a moment before it sleeps, and the caller watches for the end of a job
// before it sleeps; sleeping and waking go through the crew's lock.
#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "threads.h"

namespace {

// Checks before a waiting thread sleeps.
const int32_t kWatchRounds = 4000;

void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

uint32_t TicketJob(uint64_t t) {
    return (uint32_t)(t >> 32);
}
int32_t TicketParts(uint64_t t) {
    return (int32_t)((t >> 16) & 0xFFFF);
}
int32_t TicketNext(uint64_t t) {
    return (int32_t)(t & 0xFFFF);
}

}  // namespace

struct WorkerCrew {
    std::thread* workers[kMaxWorkerThreads];
    std::condition_variable wake[kMaxWorkerThreads];  // per worker: a job for it, or the end
    bool sleeping[kMaxWorkerThreads];                 // under lock
    int32_t workerCount;
    std::mutex lock;
    std::condition_variable finished;  // the job's last part is done
    bool callerSleeping;               // under lock
    uint32_t jobCount;                 // the caller's count of jobs
    std::atomic<uint64_t> ticket;      // job << 32 | parts << 16 | next part
    std::atomic<int32_t> wanted;       // workers 0 .. wanted - 1 are called to the job
    std::atomic<int32_t> partsDone;
    std::atomic<bool> quitting;
    // The current job, published by the ticket and kept until its parts are done.
    PartProc proc;
    void* context;
};

namespace {

// Parts of the job on the ticket, while any are left.
void TakeParts(WorkerCrew* crew, uint32_t job) {
    uint64_t t = crew->ticket.load();
    while (TicketJob(t) == job && TicketNext(t) < TicketParts(t)) {
        if (!crew->ticket.compare_exchange_weak(t, t + 1)) continue;
        int32_t parts = TicketParts(t);
        crew->proc(crew->context, TicketNext(t));
        if (crew->partsDone.fetch_add(1) + 1 == parts) {
            std::lock_guard<std::mutex> hold(crew->lock);
            if (crew->callerSleeping) crew->finished.notify_one();
        }
        t = crew->ticket.load();
    }
}

bool JobFor(WorkerCrew* crew, int32_t index, uint32_t seen) {
    uint64_t t = crew->ticket.load();
    return TicketJob(t) != seen && TicketNext(t) < TicketParts(t) && index < crew->wanted.load();
}

void WorkerLoop(WorkerCrew* crew, int32_t index) {
    uint32_t seen = 0;
    for (;;) {
        bool found = false;
        for (int32_t n = 0; n < kWatchRounds && !found; n++) {
            if (crew->quitting.load()) return;
            found = JobFor(crew, index, seen);
            if (!found) Pause();
        }
        if (!found) {
            std::unique_lock<std::mutex> hold(crew->lock);
            crew->sleeping[index] = true;
            crew->wake[index].wait(hold, [&] { return crew->quitting.load() || JobFor(crew, index, seen); });
            crew->sleeping[index] = false;
        }
        if (crew->quitting.load()) return;
        seen = TicketJob(crew->ticket.load());
        TakeParts(crew, seen);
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
    crew->callerSleeping = false;
    crew->jobCount = 0;
    crew->ticket.store(0);
    crew->wanted.store(0);
    crew->partsDone.store(0);
    crew->quitting.store(false);
    for (int32_t k = 0; k < kMaxWorkerThreads; k++) crew->sleeping[k] = false;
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
    if (crew == nullptr || parts <= 1 || parts > 0xFFFF) {
        for (int32_t p = 0; p < parts; p++) proc(context, p);
        return;
    }
    // The caller takes parts too: only parts - 1 workers are called.
    int32_t wanted = parts - 1 < crew->workerCount ? parts - 1 : crew->workerCount;
    uint32_t job = ++crew->jobCount;
    if (job == 0) job = ++crew->jobCount;  // 0 is no job
    {
        std::lock_guard<std::mutex> hold(crew->lock);
        crew->proc = proc;
        crew->context = context;
        crew->partsDone.store(0);
        crew->wanted.store(wanted);
        crew->ticket.store(((uint64_t)job << 32) | ((uint64_t)parts << 16));
        for (int32_t k = 0; k < wanted; k++) {
            if (crew->sleeping[k]) crew->wake[k].notify_one();
        }
    }
    TakeParts(crew, job);
    for (int32_t n = 0; n < kWatchRounds && crew->partsDone.load() != parts; n++) Pause();
    if (crew->partsDone.load() == parts) return;
    std::unique_lock<std::mutex> hold(crew->lock);
    crew->callerSleeping = true;
    crew->finished.wait(hold, [&] { return crew->partsDone.load() == parts; });
    crew->callerSleeping = false;
}

void StopWorkerCrew(WorkerCrew* crew) {
    if (crew == nullptr) return;
    {
        std::lock_guard<std::mutex> hold(crew->lock);
        crew->quitting.store(true);
        for (int32_t k = 0; k < crew->workerCount; k++) crew->wake[k].notify_one();
    }
    for (int32_t k = 0; k < crew->workerCount; k++) {
        crew->workers[k]->join();
        delete crew->workers[k];
    }
    delete crew;
}
