#pragma once
// The fuzz targets' bodies: each takes any bytes, runs one reader of the
// program over them and checks what must hold of the result with
// FUZZ_CHECK. A body returns 0 (libFuzzer's convention).
//
// The libFuzzer program of a target (libfuzzerentry.cpp, the fuzz build)
// stops at the first failed check, so the fuzzer keeps the input; the seed
// replay (test_fuzzseeds, every build) fails the row instead. A crash, a
// sanitizer report or a hang is caught by the fuzzer itself.

#include <cstddef>
#include <cstdint>

namespace FuzzCheck {

// Called for a failed check; defined by the program the body runs in.
void Failed(const char *condition, const char *file, int line);

}  // namespace FuzzCheck

#define FUZZ_CHECK(condition)                                       \
    do {                                                            \
        if (!(condition))                                           \
            FuzzCheck::Failed(#condition, __FILE__, __LINE__);      \
    } while (false)

int FuzzSvgReader(const std::uint8_t *data, std::size_t size);
int FuzzGcodeReader(const std::uint8_t *data, std::size_t size);
int FuzzPresets(const std::uint8_t *data, std::size_t size);
int FuzzPictureFile(const std::uint8_t *data, std::size_t size);
