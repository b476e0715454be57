#pragma once
// KESTROVA_VECTOR_CLONES before a function builds it twice, plain and for AVX2,
// and picks one when the program is loaded. For the few loops that go over a
// whole picture or row and are bound by how many values one instruction takes.
// AVX2 alone adds no fused multiply-add, so float results stay the same.
// GCC only: clang's clones of these functions do not link, so clang (and any
// other compiler) builds the plain path.

// Under ThreadSanitizer the clones' resolvers run at load, before the
// sanitizer's runtime is ready, and crash: that build takes the plain path
// (KESTROVA_THREAD_SANITIZER tells other cloned code so too).

#if defined(__SANITIZE_THREAD__)
#define KESTROVA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTROVA_THREAD_SANITIZER 1
#endif
#endif

#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__) \
    && !defined(KESTROVA_THREAD_SANITIZER)
#define KESTROVA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KESTROVA_VECTOR_CLONES
#endif
