# Helpers shared by every subsystem: warnings on our own code, test registration.

function(kestrova_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# kestrova_library(NAME SOURCES... [LIBS libs...])
# A static library for one subsystem folder; headers are included by folder ("raster/bitmap2gcode.h").
# Each library's include folder holds its own folder alone (a link in the build
# tree), and a library sees the folders of the libraries it links: a lower layer
# that includes an upper one does not compile.
function(kestrova_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" root_name ${folder})
  set(include_root ${CMAKE_BINARY_DIR}/include/${root_name})
  get_filename_component(link_parent ${include_root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  kestrova_warnings(${name})
endfunction()

# kestrova_test(NAME SOURCES... [LIBS libs...])
# One Qt Test suite, registered with CTest and run on the offscreen platform in a
# working folder of its own (tests create their files there or in temporary folders).
function(kestrova_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/workingfolder.h
    ${PROJECT_SOURCE_DIR}/tests/support/grblblocks.h)
  kestrova_warnings(${name})
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${workdir})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KESTROVA_HEADLESS=1;KESTROVA_TOOLS_DIR=${KESTROVA_BIN_DIR}"
    TIMEOUT 600)
endfunction()

# kestrova_program(NAME SOURCES... [LIBS libs...])
# The application or one of the small programs it runs, placed in the shared bin folder.
function(kestrova_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KESTROVA_BIN_DIR})
  kestrova_warnings(${name})
endfunction()
