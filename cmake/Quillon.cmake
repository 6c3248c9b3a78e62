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

# A linker that links the whole code into a program in a second or two
# instead of many (lld, from Debian's lld package); the default linker when
# it is missing.
find_program(QUILLON_LLD ld.lld)
if(QUILLON_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Libraries and test programs compile as unity sources: a file's own code is
# short beside the headers it includes (host, SOAP runtime, test framework),
# which a batch of files then parses and instantiates once. On in the
# sanitized build, where the checks double the code to compile; the Release
# build still compiles each file alone, so each must stand on its own. Files
# of one library may share a source: their file-local names must differ.
option(QUILLON_UNITY "Compile libraries and test programs as unity sources" ${QUILLON_SANITIZE})
set(QUILLON_UNITY_BATCH 16 CACHE STRING "Files in one unity source")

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
  if(QUILLON_UNITY)
    quillon_unity_sources(${name} sources)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QUILLON_HIDDEN_FLAGS})
  target_link_libraries(${name} PUBLIC quillon_sanitize PRIVATE quillon_warnings)
endfunction()

# CMake keeps a program's own list of libraries as given and appends what
# those libraries link; a library in the list that an appended one links is
# named a second time. So the program helpers below name only the project
# libraries that no other one they are given links (the rest are appended
# once), in the order given, and the other libraries as they are.

# quillon_is_project_library(VAR NAME): whether NAME is one of the project's
# own static or shared libraries.
function(quillon_is_project_library var name)
  set(result FALSE)
  if(name MATCHES "^quillon_" AND TARGET ${name})
    get_target_property(type ${name} TYPE)
    if(type MATCHES "^(STATIC|SHARED)_LIBRARY$")
      set(result TRUE)
    endif()
  endif()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# quillon_linked_libraries(VAR LIB): the project libraries that LIB links,
# directly or through others. LIB must be defined already.
function(quillon_linked_libraries var lib)
  get_target_property(pending ${lib} INTERFACE_LINK_LIBRARIES)
  set(linked)
  while(pending)
    list(POP_FRONT pending next)
    quillon_is_project_library(project ${next})
    if(project AND NOT next IN_LIST linked)
      list(APPEND linked ${next})
      get_target_property(more ${next} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND pending ${more})
      endif()
    endif()
  endwhile()
  set(${var} ${linked} PARENT_SCOPE)
endfunction()

# quillon_link_order(VAR LIBS...): LIBS as a program names them (see above).
function(quillon_link_order var)
  set(project_libs)
  foreach(lib IN LISTS ARGN)
    quillon_is_project_library(project ${lib})
    if(project)
      list(APPEND project_libs ${lib})
    endif()
  endforeach()
  set(ordered)
  foreach(lib IN LISTS ARGN)
    if(lib IN_LIST ordered)
      continue()
    endif()
    set(implied FALSE)
    if(lib IN_LIST project_libs)
      quillon_linked_libraries(below ${lib})
      foreach(other IN LISTS project_libs)
        if(NOT other STREQUAL lib)
          quillon_linked_libraries(other_links ${other})
          # Two libraries that link each other both stay.
          if(lib IN_LIST other_links AND NOT other IN_LIST below)
            set(implied TRUE)
          endif()
        endif()
      endforeach()
    endif()
    if(NOT implied)
      list(APPEND ordered ${lib})
    endif()
  endforeach()
  set(${var} ${ordered} PARENT_SCOPE)
endfunction()

# quillon_unity_sources(NAME VAR): replaces the sources in VAR by unity
# sources of QUILLON_UNITY_BATCH files each. They include the files by their
# path below the project root, not an absolute one, so that a compiler cache
# filled from a checkout in another folder serves them too. A file's own
# compile definitions (set on it before this call) go to its unity source,
# since the file itself is no longer compiled.
#
# GCC takes a file included here for a header and warns (-Wsubobject-linkage)
# of a class there with a base or member from the file's anonymous namespace,
# as a header's would differ between the sources that include it. Each file is
# included once, by its unity source alone, so for the files below (a class
# of the file, or a test of a fixture, using the file's anonymous namespace)
# the warning is false and is silenced around their include only; everywhere
# else, headers included, it stays on. A file that starts to warn is added
# here; the build that compiles each file alone checks it as before.
set(QUILLON_UNITY_SUBOBJECT_LINKAGE
  host/graphics/GraphicsPort.cpp
  logic/model/events/dtpTOVALogicEvent.cpp
  logic/soap/ReadArena.cpp
  tests/adapter/AdapterAlertsTest.cpp
  tests/data/UpdateCountsTest.cpp
  tests/log/ConversionTableTest.cpp
  tests/retrieval/AssetDownloadTest.cpp
  tests/retrieval/MountTest.cpp
  tests/retrieval/RetrievalCacheTest.cpp
  tests/retrieval/RetrievalServiceTest.cpp
  tests/server/PerformanceTest.cpp
  tests/soapobj/ReplayTest.cpp
  tests/tags/CondTest.cpp
  tests/tags/FactoryTest.cpp
  tests/tags/GroupTest.cpp
  tests/tags/LiveTextRefTest.cpp
  tests/tags/RepeatTest.cpp
  tests/tags/TextRefTest.cpp
  tests/update/LayerMappingTest.cpp
  tests/update/LayerVersionTableTest.cpp
  tests/update/LiveComparisonTest.cpp
  tests/update/QueryHolderTest.cpp
  tests/update/UpdateCheckTest.cpp
  tests/update/UpdateComparisonTest.cpp
  ui/indesign/actions/inTOVAUISuiteTextCSB.cpp
)

function(quillon_unity_sources name var)
  set(quiet OFF)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(quiet ON)
  endif()
  list(LENGTH ${var} left)
  set(batch "")
  set(definitions "")
  set(count 0)
  set(unity "")
  foreach(source IN LISTS ${var})
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(quiet AND relative IN_LIST QUILLON_UNITY_SUBOBJECT_LINKAGE)
      string(APPEND batch "#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n"
                          "#include \"${relative}\"\n#pragma GCC diagnostic pop\n")
    else()
      string(APPEND batch "#include \"${relative}\"\n")
    endif()
    get_source_file_property(own ${source} COMPILE_DEFINITIONS)
    if(own)
      list(APPEND definitions ${own})
    endif()
    math(EXPR count "${count} + 1")
    math(EXPR left "${left} - 1")
    # A batch is written when full, and the last one with what is left.
    if(count EQUAL QUILLON_UNITY_BATCH OR left EQUAL 0)
      list(LENGTH unity index)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity_${index}.cpp)
      quillon_write_if_changed(${file} "${batch}")
      if(definitions)
        set_source_files_properties(${file} PROPERTIES COMPILE_DEFINITIONS "${definitions}")
      endif()
      list(APPEND unity ${file})
      set(batch "")
      set(definitions "")
      set(count 0)
    endif()
  endforeach()
  set(${var} ${unity} PARENT_SCOPE)
endfunction()

# quillon_test(NAME SOURCES... LIBS libs... [EXCLUDE suites]): one GoogleTest
# executable, registered with ctest as one entry per test suite
# ("<area>/<Suite>", see QuillonTestSuites.cmake). EXCLUDE is a GoogleTest
# filter of suites to leave out of that registration ("A.*:B.*").
function(quillon_test name)
  cmake_parse_arguments(QT "" "EXCLUDE" "LIBS" ${ARGN})
  set(sources ${QT_UNPARSED_ARGUMENTS})
  if(QUILLON_UNITY)
    quillon_unity_sources(${name} sources)
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(QUILLON_SANITIZE)
    # A test's own code is mostly the test framework's macros, where the
    # null and alignment checks on every access take a quarter of the
    # compile. The system's code keeps every check, and a null access in a
    # test still stops it under AddressSanitizer.
    target_compile_options(${name} PRIVATE -fno-sanitize=alignment,null)
  endif()
  quillon_link_order(libs ${QT_LIBS})
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest_main GTest::gmock
                        quillon_warnings quillon_sanitize)
  # Tests find the sources and the build tree at run time
  # (tests/support/TestPaths.h), so that their objects name neither.
  string(REGEX REPLACE "^quillon_(.*)_tests$" "\\1" prefix ${name})
  set(filter "*")
  if(QT_EXCLUDE)
    set(filter "*:-${QT_EXCLUDE}")
  endif()
  set(entries ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DPREFIX=${prefix} -DFILTER=${filter}
            -DRESULTS=${PROJECT_BINARY_DIR}/test-results -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}
            -DOUTPUT=${entries} -P ${PROJECT_SOURCE_DIR}/cmake/QuillonTestSuites.cmake
    BYPRODUCTS ${entries}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  quillon_write_if_changed(${include_file}
    "if(EXISTS \"${entries}\")\n  include(\"${entries}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# quillon_bench(NAME SOURCES... LIBS libs...): a Google Benchmark program.
function(quillon_bench name)
  cmake_parse_arguments(QB "" "" "LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${QB_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  quillon_link_order(libs ${QB_LIBS})
  target_link_libraries(${name} PRIVATE ${libs} benchmark::benchmark quillon_warnings)
endfunction()

# quillon_plugin(TARGET OUTPUT SOURCES... LIBS libs... [PARTS libs...]): a
# host plug-in. The LIBS are linked whole (their static initialisers register
# implementations), in the order given, and privately, so each plug-in keeps
# its own singletons; of the PARTS only the objects it needs are linked. Only
# GetPlugIn (and symbols marked default on purpose) is exported.
function(quillon_plugin name output)
  cmake_parse_arguments(QP "" "" "LIBS;PARTS" ${ARGN})
  add_library(${name} SHARED ${QP_UNPARSED_ARGUMENTS})
  set(whole)
  foreach(lib IN LISTS QP_LIBS)
    list(APPEND whole "$<TARGET_FILE:${lib}>")
  endforeach()
  if(whole)
    target_link_options(${name} PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
  endif()
  quillon_link_order(libs ${QP_LIBS} ${QP_PARTS})
  target_link_libraries(${name} PRIVATE ${libs} quillon_hostmodel quillon_warnings quillon_sanitize)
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
