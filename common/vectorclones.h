#pragma once
// KESTROVA_VECTOR_CLONES before a function builds it twice, plain and for AVX2,
// and picks one when the program is loaded. For the few loops that go over a
// whole picture or row and are bound by how many values one instruction takes.
// AVX2 alone adds no fused multiply-add, so float results stay the same.
// GCC only: clang's clones of these functions do not link, so clang (and any
// other compiler) builds the plain path.

#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__)
#define KESTROVA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KESTROVA_VECTOR_CLONES
#endif
