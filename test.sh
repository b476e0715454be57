#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   KESTROVA_SANITIZE=address,undefined ./test.sh            sanitizer build, g++
#   CXX=clang++ KESTROVA_SANITIZE=address,undefined ./test.sh the same with clang
#   KESTROVA_SANITIZE=thread ./test.sh                        ThreadSanitizer build
#   KESTROVA_FUZZ=1 ./test.sh                                 the fuzz build (clang): every test
#                                                             sanitized, and a short run of each fuzz target
#   KESTROVA_JOBS=4 ./test.sh                                 4 builds and tests at once
# A sanitizer build lives in build-sanitize-<compiler>, beside the plain build/.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/setup.sh
source "$root/scripts/setup.sh"
if [ -n "$KESTROVA_SANITIZE$KESTROVA_FUZZ" ]; then
  # Leaks that Qt and the system libraries keep on purpose are not ours.
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  # Qt is not built with ThreadSanitizer: its own locks and atomics are
  # invisible to it, so what it does inside is not judged; every access of
  # our code is.
  export TSAN_OPTIONS="ignore_noninstrumented_modules=1:suppressions=$root/tests/sanitizer/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
fi
cd "$KESTROVA_BUILD"
ctest --output-on-failure --parallel "$KESTROVA_JOBS"
