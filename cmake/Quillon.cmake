# Shared build settings and helpers for every area.

add_library(quillon_warnings INTERFACE)
target_compile_options(quillon_warnings INTERFACE -Wall -Wextra -Wformat=2)

add_library(quillon_sanitize INTERFACE)
if(QUILLON_SANITIZE)
  target_compile_options(quillon_sanitize INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quillon_sanitize INTERFACE -fsanitize=address,undefined)
  # A sanitized build links its whole code into each of some seventy test and
  # benchmark programs; kept lean, the build fits a small disk. Line tables are
  # all a sanitizer's report needs (GCC takes the last -g level given), and a
  # program that is not position-independent needs no run-time relocation of
  # the sanitizers' static data.
  add_compile_options(-g1)
  set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} -no-pie")
endif()

# Thin archives: a static library only names its object files instead of
# holding a second copy of them.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# Plug-in code hides everything but the entry point; the stand-in host's own
# shared library keeps default visibility because it is the platform's API.
set(QUILLON_HIDDEN_FLAGS -fvisibility=hidden -fvisibility-inlines-hidden)

# quillon_write_if_changed(PATH CONTENT): writes a generated file only when its
# content differs, so that configuring again rebuilds nothing.
function(quillon_write_if_changed path content)
  file(CONFIGURE OUTPUT ${path} CONTENT "${content}" @ONLY)
endfunction()

# quillon_library(NAME SOURCES...): a static library of one area, headers
# included from the project root ("logic/core/dtpXMLElement.h").
#
# With no sources given, the area's *.cpp files are taken, so that adding a
# file needs no edit of a shared list.
function(quillon_library name)
  set(sources ${ARGN})
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    # An area that has no sources yet still links, so its users need no guard.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    quillon_write_if_changed(${placeholder} "// ${name} has no sources yet\n")
    set(sources ${placeholder})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QUILLON_HIDDEN_FLAGS})
  target_link_libraries(${name} PUBLIC quillon_sanitize PRIVATE quillon_warnings)
endfunction()

# quillon_test(NAME SOURCES... LIBS libs...): one GoogleTest executable
# registered with ctest, one test per GoogleTest case.
include(GoogleTest)
# FILTER limits the cases registered one by one (a GoogleTest filter).
function(quillon_test name)
  cmake_parse_arguments(QT "" "FILTER" "LIBS" ${ARGN})
  add_executable(${name} ${QT_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${QT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                        quillon_warnings quillon_sanitize)
  # Tests find sources (golden files, the test server) and built programs here.
  target_compile_definitions(${name} PRIVATE QUILLON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             QUILLON_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(QT_FILTER)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${QT_FILTER}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# quillon_bench(NAME SOURCES... LIBS libs...): a Google Benchmark program.
function(quillon_bench name)
  cmake_parse_arguments(QB "" "" "LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${QB_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${QB_LIBS} benchmark::benchmark quillon_warnings)
endfunction()

# quillon_plugin(TARGET OUTPUT SOURCES... LIBS libs...): a host plug-in. The
# area libraries are linked whole (their static initialisers register
# implementations) and privately, so each plug-in keeps its own singletons;
# only GetPlugIn (and symbols marked default on purpose) is exported.
function(quillon_plugin name output)
  cmake_parse_arguments(QP "" "" "LIBS" ${ARGN})
  add_library(${name} SHARED ${QP_UNPARSED_ARGUMENTS})
  set(whole)
  foreach(lib IN LISTS QP_LIBS)
    list(APPEND whole "$<TARGET_FILE:${lib}>")
  endforeach()
  if(whole)
    target_link_options(${name} PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
  endif()
  target_link_libraries(${name} PRIVATE ${QP_LIBS} quillon_hostmodel quillon_warnings quillon_sanitize)
  target_compile_options(${name} PRIVATE ${QUILLON_HIDDEN_FLAGS})
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${output} PREFIX lib
                        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# quillon_build_date(TARGET SOURCES...): a small library that answers
# quillonBuildDate(), the date text of this build. The text is made anew only
# when one of the given sources changed, and only its own file recompiles.
# The same date goes to bin/quillon-build-date, where scripts/catalogue reads
# it for the test server to publish as the build it distributes.
function(quillon_build_date name)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  set(datefile ${PROJECT_BINARY_DIR}/bin/quillon-build-date)
  add_custom_command(OUTPUT ${generated} ${datefile}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${generated} -DDATEFILE=${datefile} -P ${PROJECT_SOURCE_DIR}/cmake/BuildDate.cmake
    DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/cmake/BuildDate.cmake
    COMMENT "Stamping the build date"
    VERBATIM)
  add_library(${name} STATIC ${generated})
  target_link_libraries(${name} PRIVATE quillon_sanitize quillon_warnings)
  target_compile_options(${name} PRIVATE ${QUILLON_HIDDEN_FLAGS})
endfunction()
