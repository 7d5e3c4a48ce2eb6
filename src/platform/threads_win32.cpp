// Worker threads on Win32 (CreateThread, events, interlocked operations).
//
// A job is published as one 64-bit ticket: its number, its part count and
// the next part to hand out. A thread claims a part by advancing the ticket,
// so a worker that wakes late can never take a part that does not exist, and
// the caller waits for the parts to finish, not for every worker to turn up.
// Jobs come in quick succession (one per row of a pass): a worker watches for
// the next one for a moment before it sleeps on its start event, and the
// caller watches for the end of a job before it sleeps on the done event. A
// sleeper says so first and looks once more, and the other side sets the
// event when it sees the flag, so no wake-up is lost; a stray one is
// harmless, every wait is in a loop.
#include <windows.h>

#include "threads.h"

namespace {

// Checks before a waiting thread sleeps.
const int32_t kWatchRounds = 4000;

uint32_t TicketJob(LONG64 t) {
    return (uint32_t)((uint64_t)t >> 32);
}
int32_t TicketParts(LONG64 t) {
    return (int32_t)((t >> 16) & 0xFFFF);
}
int32_t TicketNext(LONG64 t) {
    return (int32_t)(t & 0xFFFF);
}

}  // namespace

struct WorkerCrew {
    HANDLE threads[kMaxWorkerThreads];
    HANDLE startEvents[kMaxWorkerThreads];
    volatile LONG sleeping[kMaxWorkerThreads];
    int32_t workerCount;
    HANDLE doneEvent;
    volatile LONG callerSleeping;
    uint32_t jobCount;       // the caller's count of jobs
    volatile LONG64 ticket;  // job << 32 | parts << 16 | next part
    volatile LONG wanted;    // workers 0 .. wanted - 1 are called to the job
    volatile LONG partsDone;
    volatile LONG quitting;
    // The current job, published by the ticket and kept until its parts are done.
    PartProc proc;
    void* context;
};

namespace {

struct WorkerStart {
    WorkerCrew* crew;
    int32_t index;
};

LONG64 ReadTicket(WorkerCrew* crew) {
    return InterlockedCompareExchange64(&crew->ticket, 0, 0);
}

LONG ReadLong(volatile LONG* value) {
    return InterlockedCompareExchange(value, 0, 0);
}

// Parts of the job on the ticket, while any are left.
void TakeParts(WorkerCrew* crew, uint32_t job) {
    LONG64 t = ReadTicket(crew);
    while (TicketJob(t) == job && TicketNext(t) < TicketParts(t)) {
        LONG64 seen = InterlockedCompareExchange64(&crew->ticket, t + 1, t);
        if (seen != t) {
            t = seen;
            continue;
        }
        int32_t parts = TicketParts(t);
        crew->proc(crew->context, TicketNext(t));
        if (InterlockedIncrement(&crew->partsDone) == parts && ReadLong(&crew->callerSleeping) != 0) {
            SetEvent(crew->doneEvent);
        }
        t = ReadTicket(crew);
    }
}

bool JobFor(WorkerCrew* crew, int32_t index, uint32_t seen) {
    LONG64 t = ReadTicket(crew);
    return TicketJob(t) != seen && TicketNext(t) < TicketParts(t) && index < ReadLong(&crew->wanted);
}

DWORD WINAPI WorkerMain(LPVOID parameter) {
    WorkerCrew* crew = ((WorkerStart*)parameter)->crew;
    int32_t index = ((WorkerStart*)parameter)->index;
    HeapFree(GetProcessHeap(), 0, parameter);
    uint32_t seen = 0;
    for (;;) {
        bool found = false;
        for (int32_t n = 0; n < kWatchRounds && !found; n++) {
            if (ReadLong(&crew->quitting) != 0) return 0;
            found = JobFor(crew, index, seen);
            if (!found) YieldProcessor();
        }
        while (!found) {
            InterlockedExchange(&crew->sleeping[index], 1);
            if (ReadLong(&crew->quitting) != 0) return 0;
            found = JobFor(crew, index, seen);
            if (!found) WaitForSingleObject(crew->startEvents[index], INFINITE);
            InterlockedExchange(&crew->sleeping[index], 0);
            if (ReadLong(&crew->quitting) != 0) return 0;
            if (!found) found = JobFor(crew, index, seen);
        }
        seen = TicketJob(ReadTicket(crew));
        TakeParts(crew, seen);
    }
}

}  // namespace

int32_t ThreadLimit() {
    char text[32];
    DWORD length = GetEnvironmentVariableA("LUSTRATA_THREADS", text, sizeof(text));
    long n = 0;
    if (length > 0 && length < sizeof(text)) {
        for (DWORD k = 0; k < length; k++) {
            if (text[k] < '0' || text[k] > '9' || n > 100000) {
                n = 0;
                break;
            }
            n = n * 10 + (text[k] - '0');
        }
    }
    if (n < 1) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        n = (long)info.dwNumberOfProcessors;
    }
    if (n < 1) n = 1;
    if (n > kMaxWorkerThreads) n = kMaxWorkerThreads;
    return (int32_t)n;
}

WorkerCrew* StartWorkerCrew(int32_t threads) {
    if (threads > kMaxWorkerThreads) threads = kMaxWorkerThreads;
    if (threads <= 1) return nullptr;
    WorkerCrew* crew = (WorkerCrew*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(WorkerCrew));
    if (crew == nullptr) return nullptr;
    crew->doneEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (crew->doneEvent == nullptr) {
        HeapFree(GetProcessHeap(), 0, crew);
        return nullptr;
    }
    // A thread the system refuses ends the crew where it is.
    for (int32_t k = 0; k < threads - 1; k++) {
        HANDLE start = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (start == nullptr) break;
        WorkerStart* info = (WorkerStart*)HeapAlloc(GetProcessHeap(), 0, sizeof(WorkerStart));
        if (info == nullptr) {
            CloseHandle(start);
            break;
        }
        info->crew = crew;
        info->index = k;
        crew->startEvents[k] = start;
        HANDLE thread = CreateThread(nullptr, 0, WorkerMain, info, 0, nullptr);
        if (thread == nullptr) {
            HeapFree(GetProcessHeap(), 0, info);
            CloseHandle(start);
            break;
        }
        crew->threads[k] = thread;
        crew->workerCount++;
    }
    if (crew->workerCount == 0) {
        StopWorkerCrew(crew);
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
    crew->proc = proc;
    crew->context = context;
    InterlockedExchange(&crew->partsDone, 0);
    InterlockedExchange(&crew->wanted, wanted);
    InterlockedExchange64(&crew->ticket, (LONG64)(((uint64_t)job << 32) | ((uint64_t)parts << 16)));
    for (int32_t k = 0; k < wanted; k++) {
        if (ReadLong(&crew->sleeping[k]) != 0) SetEvent(crew->startEvents[k]);
    }
    TakeParts(crew, job);
    for (int32_t n = 0; n < kWatchRounds && ReadLong(&crew->partsDone) != parts; n++) YieldProcessor();
    while (ReadLong(&crew->partsDone) != parts) {
        InterlockedExchange(&crew->callerSleeping, 1);
        if (ReadLong(&crew->partsDone) != parts) WaitForSingleObject(crew->doneEvent, INFINITE);
        InterlockedExchange(&crew->callerSleeping, 0);
    }
}

void StopWorkerCrew(WorkerCrew* crew) {
    if (crew == nullptr) return;
    InterlockedExchange(&crew->quitting, 1);
    for (int32_t k = 0; k < crew->workerCount; k++) SetEvent(crew->startEvents[k]);
    for (int32_t k = 0; k < crew->workerCount; k++) {
        WaitForSingleObject(crew->threads[k], INFINITE);
        CloseHandle(crew->threads[k]);
        CloseHandle(crew->startEvents[k]);
    }
    CloseHandle(crew->doneEvent);
    HeapFree(GetProcessHeap(), 0, crew);
}
