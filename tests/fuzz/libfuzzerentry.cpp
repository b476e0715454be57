// The libFuzzer program of one target: KESTROVA_FUZZ_BODY names its body
// (fuzzcheck.h). A Qt application object exists for the readers that load
// Qt's image plugins; a failed check aborts, so the fuzzer keeps the input.
#include "fuzzcheck.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

void FuzzCheck::Failed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", condition, file, line);
    std::abort();
}

// The application object lives until the process ends: destroyed at exit,
// after Qt's own globals, it would crash.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return KESTROVA_FUZZ_BODY(data, size);
}
