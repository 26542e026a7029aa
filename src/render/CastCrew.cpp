#include "render/CastCrew.h"

#include <emmintrin.h>  // _mm_pause

CastCrew::~CastCrew() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void CastCrew::start(CrewJob job, void* context, int workers, bool everyone) {
    grow(workers - 1);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = job;
        context_ = context;
        workers_ = workers;
        everyone_ = everyone;
        open_ = true;
        pending_ = everyone ? workers - 1 : 0;
        ++round_;
    }
    start_.notify_all();
}

void CastCrew::run(CrewJob job, void* context, int workers) { round(job, context, workers, true); }

void CastCrew::share(CrewJob job, void* context, int workers) { round(job, context, workers, false); }

void CastCrew::round(CrewJob job, void* context, int workers, bool everyone) {
    if (workers <= 1) {
        job(context, 0, 1);
        return;
    }
    start(job, context, workers, everyone);
    job(context, 0, workers);
    if (!everyone) {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;  // from now on a waking thread sits this round out
    }
    awaitCrew();
}

void CastCrew::awaitCrew() {
    // A bounded spin first, reading the clock every so often; then sleep.
    // The spin yields now and then: on a busy machine a crew thread may be
    // waiting for this very core, and would otherwise wait out the spin.
    const auto until = std::chrono::steady_clock::now() + spinLimit;
    for (int spins = 1; pending_.load(std::memory_order_acquire) != 0; ++spins) {
        if (spins % 16 == 0) {
            if (std::chrono::steady_clock::now() > until) break;
            std::this_thread::yield();
        }
        _mm_pause();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return pending_.load(std::memory_order_relaxed) == 0; });
}

void CastCrew::grow(int helpers) {
    while (static_cast<int>(threads_.size()) < helpers) {
        const int index = static_cast<int>(threads_.size()) + 1;  // worker number
        // The round it has already seen is fixed here, before the next round
        // can start: read later, a new thread could miss its first round and
        // leave the caller waiting for it.
        const unsigned long long seen = round_;
        threads_.emplace_back([this, index, seen] { serve(index, seen); });
    }
}

void CastCrew::serve(int index, unsigned long long seen) {
    for (;;) {
        CrewJob job;
        void* context;
        int workers;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
            if (index >= workers_) continue;  // not needed this round
            if (!everyone_) {
                if (!open_) continue;  // a shared round already done
                ++pending_;
            }
            job = job_;
            context = context_;
            workers = workers_;
        }
        job(context, index, workers);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --pending_;
        }
        finished_.notify_one();
    }
}
