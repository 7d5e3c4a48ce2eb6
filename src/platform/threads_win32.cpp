// Worker threads on Win32: each worker waits on its own start event, takes
// parts through an interlocked counter, and the last one to leave a job sets
// the caller's done event.
#include <windows.h>

#include "threads.h"

struct WorkerCrew {
    HANDLE threads[kMaxWorkerThreads];
    HANDLE startEvents[kMaxWorkerThreads];
    int32_t workerCount;
    HANDLE doneEvent;
    volatile LONG busy;      // workers still inside the current job
    volatile LONG nextPart;  // the next part to hand out
    volatile LONG quitting;
    // The current job.
    PartProc proc;
    void* context;
    int32_t parts;
};

namespace {

struct WorkerStart {
    WorkerCrew* crew;
    int32_t index;
};

void TakeParts(WorkerCrew* crew) {
    for (;;) {
        LONG part = InterlockedIncrement(&crew->nextPart) - 1;
        if (part >= crew->parts) return;
        crew->proc(crew->context, (int32_t)part);
    }
}

DWORD WINAPI WorkerMain(LPVOID parameter) {
    WorkerCrew* crew = ((WorkerStart*)parameter)->crew;
    int32_t index = ((WorkerStart*)parameter)->index;
    HeapFree(GetProcessHeap(), 0, parameter);
    for (;;) {
        WaitForSingleObject(crew->startEvents[index], INFINITE);
        if (InterlockedCompareExchange(&crew->quitting, 0, 0) != 0) return 0;
        TakeParts(crew);
        if (InterlockedDecrement(&crew->busy) == 0) SetEvent(crew->doneEvent);
    }
}

}  // namespace

int32_t ThreadLimit() {
    char text[32];
    DWORD length = GetEnvironmentVariableA("LUSTRATA_THREADS", text, sizeof(text));
    long n = 0;
    if (length > 0 && length < sizeof(text)) {
        n = 0;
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
    if (crew == nullptr || parts <= 1) {
        for (int32_t p = 0; p < parts; p++) proc(context, p);
        return;
    }
    crew->proc = proc;
    crew->context = context;
    crew->parts = parts;
    // The caller takes parts too: only parts - 1 workers are started.
    int32_t wanted = parts - 1 < crew->workerCount ? parts - 1 : crew->workerCount;
    InterlockedExchange(&crew->nextPart, 0);
    InterlockedExchange(&crew->busy, wanted);
    for (int32_t k = 0; k < wanted; k++) SetEvent(crew->startEvents[k]);
    TakeParts(crew);
    WaitForSingleObject(crew->doneEvent, INFINITE);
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
