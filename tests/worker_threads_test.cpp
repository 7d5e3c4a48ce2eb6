// The worker crew: every part of every job runs exactly once, whatever the
// number of threads and parts, over many jobs in quick succession (one per
// row of a pass) and after the workers have fallen asleep.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/threads.h"

namespace {

struct Tally {
    std::vector<std::atomic<int32_t>> runs;
    explicit Tally(int32_t parts) : runs(parts) {
        for (auto& r : runs) r.store(0);
    }
};

void CountPart(void* context, int32_t part) {
    ((Tally*)context)->runs[part].fetch_add(1);
}

TEST(WorkerThreads, EveryPartRunsOnce) {
    struct Case {
        int32_t threads, parts, jobs;
        bool pauseBetween;  // let the workers go to sleep between jobs
    } cases[] = {
        {1, 5, 3, false},    {2, 1, 50, false},    {2, 2, 500, false},
        {3, 7, 2000, false}, {4, 3, 2000, false},  {16, 45, 300, false},
        {64, 64, 50, false}, {8, 1000, 20, false}, {5, 9, 6, true},
    };
    for (const Case& c : cases) {
        WorkerCrew* crew = StartWorkerCrew(c.threads);
        if (c.threads == 1) {
            EXPECT_EQ(crew, nullptr);
        }
        EXPECT_EQ(CrewThreads(crew), crew == nullptr ? 1 : c.threads);
        for (int32_t job = 0; job < c.jobs; job++) {
            Tally tally(c.parts);
            RunParts(crew, c.parts, CountPart, &tally);
            int32_t wrong = 0;
            for (auto& r : tally.runs) wrong += r.load() != 1;
            ASSERT_EQ(wrong, 0) << c.threads << " threads, " << c.parts << " parts, job " << job;
            if (c.pauseBetween) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        StopWorkerCrew(crew);
    }
}

TEST(WorkerThreads, LimitFromTheEnvironment) {
    struct Case {
        const char* value;
        int32_t expected;  // 0: the processor count
    } cases[] = {{"1", 1}, {"3", 3}, {"64", 64}, {"1000", 64}, {"0", 0}, {"-2", 0}, {"four", 0}, {"", 0}};
    unsetenv("LUSTRATA_THREADS");
    const int32_t processors = ThreadLimit();
    EXPECT_GE(processors, 1);
    for (const Case& c : cases) {
        setenv("LUSTRATA_THREADS", c.value, 1);
        EXPECT_EQ(ThreadLimit(), c.expected == 0 ? processors : c.expected) << c.value;
    }
    unsetenv("LUSTRATA_THREADS");
}

}  // namespace
