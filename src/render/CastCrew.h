// CastCrew: worker threads kept for the whole run, so a frame's rays can be
// shared among the cores without starting threads or allocating per frame.
//
// `runOnCrew(job, context, workers)` calls job(context, w, workers) once for
// every w in 0 .. workers-1, w = 0 on the calling thread and the rest on crew
// threads, and returns when all have finished. The crew grows the first time
// more workers are asked for; it is only ever driven from one thread.
#pragma once

using CrewJob = void (*)(void* context, int worker, int workers);

void runOnCrew(CrewJob job, void* context, int workers);
