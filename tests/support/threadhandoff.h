#pragma once
// Hand-overs between threads through Qt's event queue (a queued or blocking
// queued call), for ThreadSanitizer: Qt is not built with it, so the lock that
// orders a queued call after its posting is invisible to it, and what the call
// carries (its functor's captures, the results a blocking call fills in)
// would be reported as a race. The writes made while a HandedOver lives are
// not recorded; everything else is. Nothing in other builds.
// KESTROVA_TEST_TSAN is defined in a ThreadSanitizer build.

#if defined(__SANITIZE_THREAD__)
#define KESTROVA_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTROVA_TEST_TSAN 1
#endif
#endif

#if defined(KESTROVA_TEST_TSAN)
extern "C" void AnnotateIgnoreWritesBegin(const char *file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char *file, int line);
#endif

class HandedOver {
public:
#if defined(KESTROVA_TEST_TSAN)
    HandedOver() { AnnotateIgnoreWritesBegin(__FILE__, __LINE__); }
    ~HandedOver() { AnnotateIgnoreWritesEnd(__FILE__, __LINE__); }
#else
    HandedOver() {}  // user-provided, so an unused one draws no warning
#endif
    HandedOver(const HandedOver &) = delete;
    HandedOver &operator=(const HandedOver &) = delete;
};
