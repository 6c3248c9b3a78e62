# Script mode, run after a test program is linked: lists its GoogleTest
# suites and writes one ctest entry per suite to OUTPUT.
#
# One process a suite, not a case: a case's own work is mostly far shorter
# than starting a sanitized program and, for most suites, the test server.
# Each entry runs the suite's cases in their order; a failing case is named
# in the entry's output, and each entry writes its cases' results to
# RESULTS/<entry>.xml so that the cases run can be counted.
#
#   -DPROGRAM=path -DPREFIX=name -DFILTER=gtest-filter -DRESULTS=folder
#   -DWORKDIR=folder -DOUTPUT=file
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_filter=${FILTER}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_error RESULT_VARIABLE status
                TIMEOUT 120)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${listing_error}")
endif()

# A negative part of the filter ("-A.*:B.*") stays with every suite.
set(negative "")
if(FILTER MATCHES "-(.*)$")
  set(negative ":-${CMAKE_MATCH_1}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # Suite lines start in column 0 and end with '.'; a typed suite adds a
  # "  # TypeParam = ..." comment. Case lines are indented.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(REPLACE "/" "_" file_name "${suite}")
    set(entry "${PREFIX}/${suite}")
    string(APPEND script
      "add_test([==[${entry}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*${negative}]==]"
      " [==[--gtest_output=xml:${RESULTS}/${PREFIX}-${file_name}.xml]==])\n"
      "set_tests_properties([==[${entry}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==])\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
