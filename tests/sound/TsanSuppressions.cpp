// ThreadSanitizer's suppressions for the sound tests, built into their
// binaries (the sanitizer asks for them by this name; other builds never do).
//
// OpenAL Soft's mixer thread and the calls into the library (stopping and
// deleting sources and buffers) hand data over through the library's own
// atomics, which are not instrumented, so the sanitizer sees the library's
// copies of its own memory (in its mixer thread, and under its locks in the
// caller) as unordered: two runs in thirty-five reported such a "race" on a
// block the library allocated. A race on the bank's own data has no frame
// in libopenal and is still reported.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libopenal.so.1\n";
}
