# The fuzz build (-DKESTROVA_FUZZ=ON, clang): every library and program of the
# project is built with libFuzzer's coverage instrumentation, AddressSanitizer
# and UndefinedBehaviorSanitizer, so the fuzz targets of tests/fuzz see the
# code they drive (and its faults), not only their own few lines. The ordinary
# tests run in the same build, sanitized. Qt and the system libraries are not
# rebuilt: their code runs uninstrumented.
option(KESTROVA_FUZZ "Build everything for fuzzing (clang): libFuzzer coverage, ASan, UBSan, and the fuzz runs" OFF)

if(KESTROVA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KESTROVA_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # A fault stops the program, so the fuzzer keeps the input that caused it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# kestrova_fuzz_target(NAME SOURCE file BODY function LIBS libs...)
# One fuzz target: SOURCE defines its body BODY (tests/fuzz/fuzzcheck.h). In the
# fuzz build it becomes a libFuzzer program NAME with a short run registered
# with CTest (label "fuzz"); the seeds in tests/fuzz/seeds/NAME are its corpus.
function(kestrova_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE;BODY" "LIBS" ${ARGN})
  if(NOT KESTROVA_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/libfuzzerentry.cpp)
  target_compile_definitions(${name} PRIVATE KESTROVA_FUZZ_BODY=${ARG_BODY})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  kestrova_warnings(${name})
  # The short run: a few seconds from the seeds, new inputs kept in the build
  # tree (the first folder), never in the seeds.
  set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
  file(MAKE_DIRECTORY ${found})
  add_test(NAME ${name}_run
    COMMAND ${name} -max_total_time=${KESTROVA_FUZZ_SECONDS} -timeout=30 -rss_limit_mb=2560
            -print_final_stats=1 ${found} ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name}_run PROPERTIES LABELS fuzz TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KESTROVA_HEADLESS=1")
endfunction()
set(KESTROVA_FUZZ_SECONDS 5 CACHE STRING "How long each fuzz target runs in the test suite of the fuzz build (seconds)")
