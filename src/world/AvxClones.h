// AvxClones: VORLANE_AVX_CLONES, the attribute that gives a function of
// integer work an AVX2 clone beside the default one (SSE2, every x86-64);
// the loader picks the clone where the processor has AVX2. Integer work
// gives the same figures on both.
//
// The loader runs the clones' resolver before a sanitizer's runtime is up,
// and an instrumented resolver then crashes the program at start: sanitized
// builds take the default alone.
#pragma once

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VORLANE_AVX_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define VORLANE_AVX_CLONES
#endif
#endif
#ifndef VORLANE_AVX_CLONES
#define VORLANE_AVX_CLONES __attribute__((target_clones("avx2", "default")))
#endif
