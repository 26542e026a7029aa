// CastCrew: worker threads kept for as long as the crew lives, so a frame's
// rays can be shared among the cores without starting threads or allocating
// per frame.
//
// `run(job, context, workers)` calls job(context, w, workers) once for every
// w in 0 .. workers-1, w = 0 on the calling thread and the rest on crew
// threads, and returns when all have finished.
//
// `share(job, context, workers)` is for a job whose workers take their work
// from a common queue, so that worker 0 alone would do all of it: crew
// threads join in if they wake before worker 0 has finished, and it waits
// only for those that joined; one that wakes later sits the round out. So a
// frame never waits on a thread the system has not scheduled yet.
//
// The crew grows the first time more workers are asked for; one thread
// drives it. Destroying the crew stops and joins its threads.
//
// Crew threads sleep between rounds (no spinning while the game waits for
// the next frame). Within a round, the calling thread that has finished its
// part spins a little while (at most spinLimit) for the crew to finish
// theirs before it sleeps: the last piece of a frame is short, and waking
// from a sleep costs more than it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using CrewJob = void (*)(void* context, int worker, int workers);

class CastCrew {
public:
    CastCrew() = default;
    CastCrew(const CastCrew&) = delete;
    CastCrew& operator=(const CastCrew&) = delete;
    ~CastCrew();

    void run(CrewJob job, void* context, int workers);
    void share(CrewJob job, void* context, int workers);

    // Crew threads started so far (the caller's thread not counted).
    int threadCount() const { return static_cast<int>(threads_.size()); }

    // The longest the calling thread spins for the crew at a round's end.
    static constexpr std::chrono::microseconds spinLimit{100};

private:
    // One round: `everyone` as for run, else as for share.
    void round(CrewJob job, void* context, int workers, bool everyone);
    void grow(int helpers);
    void awaitCrew();
    void serve(int index, unsigned long long seen);
    void start(CrewJob job, void* context, int workers, bool everyone);

    std::mutex mutex_;
    std::condition_variable start_, finished_;
    std::vector<std::thread> threads_;
    CrewJob job_ = nullptr;
    void* context_ = nullptr;
    int workers_ = 0;
    // Crew threads working on this round; changed under the mutex, read
    // without it while the calling thread spins.
    std::atomic<int> pending_{0};
    bool everyone_ = true;         // this round needs every worker
    bool open_ = false;            // a shared round latecomers may still join
    unsigned long long round_ = 0;
    bool stopping_ = false;
};
