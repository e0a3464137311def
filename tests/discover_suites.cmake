# Run after a test program is built: lists its tests and writes a CTest file with one entry per
# test suite ("<program>:<suite>"), so that a process starts once per suite, not once per test.
# Entries holding "threads" tests carry that label; in the ThreadSanitizer build such an entry
# runs only those tests of its suite.
# Arguments: TEST_EXECUTABLE, WORKING_DIR, CTEST_FILE, PATTERN, THREADS_ONLY, TIMEOUT.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                TIMEOUT ${TIMEOUT}
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n"
                      "${output}${errors}")
endif()

# Parameter and type comments may hold any character; only the names matter here.
string(REGEX REPLACE " *#[^\n]*" "" output "${output}")
string(REPLACE ";" "" output "${output}")
string(REPLACE "\n" ";" output "${output}")

get_filename_component(program "${TEST_EXECUTABLE}" NAME)
set(suites)
set(suite "")
foreach(line IN LISTS output)
  if(line MATCHES "^([^ ].*)[.]$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(all_${suite} TRUE)
    set(threaded_${suite})
  elseif(line MATCHES "^  +([^ ]+)$" AND NOT suite STREQUAL "")
    set(test "${suite}.${CMAKE_MATCH_1}")
    if(test MATCHES "${PATTERN}")
      list(APPEND threaded_${suite} "${test}")
    else()
      set(all_${suite} FALSE)
    endif()
  endif()
endforeach()

# Each name of the "threads" list must still name a test: a renamed test would otherwise leave
# the ThreadSanitizer pass without a word.
string(REGEX REPLACE "^\\^[(](.*)[)]\\$$" "\\1" names "${PATTERN}")
string(REPLACE "|" ";" names "${names}")
set(threaded)
foreach(suite IN LISTS suites)
  list(APPEND threaded ${threaded_${suite}})
endforeach()
foreach(name IN LISTS names)
  set(hits ${threaded})
  list(FILTER hits INCLUDE REGEX "^(${name})$")
  if(NOT hits)
    message(FATAL_ERROR "${program}: no test matches \"${name}\" of its \"threads\" tests")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  set(name "${program}:${suite}")
  set(filter "${suite}.*")
  set(labels "")
  if(threaded_${suite})
    set(labels " LABELS threads")
    if(THREADS_ONLY AND NOT all_${suite})
      list(JOIN threaded_${suite} ":" filter)
    endif()
  endif()
  string(APPEND script
         "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
         " ENVIRONMENT QT_QPA_PLATFORM=offscreen${labels})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
