# Run after a test program is built: lists its tests and writes a CTest file with one entry per
# test suite ("<program>:<suite>"), so that a process starts once per suite, not once per test.
# A suite instantiated from a table of cases ("Prefix/Suite") is where the long cases are: each of
# its tests gets an entry of its own ("<program>:<suite>.<test>"), so no entry adds up several;
# with EACH_TEST every test does (programs whose tests each run the program a while), and every
# test of the suites EACH_SUITES names (a comma between two); the suites SHARED_SUITES names keep
# one entry even with EACH_TEST. VARIANTS_FILE lists suites whose tests run once more each, under
# another environment (tarnwick_test_variant).
# Entries holding "threads" tests carry that label; in the ThreadSanitizer build such an entry
# runs only those tests of its suite.
# Arguments: TEST_EXECUTABLE, WORKING_DIR, CTEST_FILE, PATTERN, THREADS_ONLY, TIMEOUT, EACH_TEST,
# EACH_SUITES, SHARED_SUITES, VARIANTS_FILE.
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
    set(tests_${suite})
  elseif(line MATCHES "^  +([^ ]+)$" AND NOT suite STREQUAL "")
    set(test "${suite}.${CMAKE_MATCH_1}")
    list(APPEND tests_${suite} "${test}")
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

string(REPLACE "," ";" each_suites "${EACH_SUITES}")
string(REPLACE "," ";" shared_suites "${SHARED_SUITES}")
# The ThreadSanitizer build leaves out the sources of tests it does not run.
foreach(suite IN LISTS shared_suites)
  if(NOT THREADS_ONLY AND NOT suite IN_LIST suites)
    message(FATAL_ERROR "${program}: no suite \"${suite}\" to keep in one entry")
  endif()
endforeach()
set(script "")
macro(add_entry name filter is_threaded)
  set(labels "")
  if(${is_threaded})
    set(labels " LABELS threads")
  endif()
  set(environment QT_QPA_PLATFORM=offscreen)
  if(NOT "${ARGN}" STREQUAL "")
    set(environment "${ARGN}")
  endif()
  string(APPEND script
         "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
         " ENVIRONMENT [==[${environment}]==]${labels})\n")
endmacro()
foreach(suite IN LISTS suites)
  if(suite MATCHES "/" OR (EACH_TEST AND NOT suite IN_LIST shared_suites) OR
     suite IN_LIST each_suites)
    foreach(test IN LISTS tests_${suite})
      set(threaded FALSE)
      if(test IN_LIST threaded_${suite})
        set(threaded TRUE)
      endif()
      add_entry("${program}:${test}" "${test}" ${threaded})
    endforeach()
    continue()
  endif()
  set(filter "${suite}.*")
  set(threaded FALSE)
  if(threaded_${suite})
    set(threaded TRUE)
    if(THREADS_ONLY AND NOT all_${suite})
      list(JOIN threaded_${suite} ":" filter)
    endif()
  endif()
  add_entry("${program}:${suite}" "${filter}" ${threaded})
endforeach()
set(variant_suites)
if(VARIANTS_FILE)
  include("${VARIANTS_FILE}")
endif()
foreach(suite suffix environment IN ZIP_LISTS variant_suites variant_suffixes
        variant_environments)
  if(NOT suite IN_LIST suites)
    message(FATAL_ERROR "${program}: no suite \"${suite}\" for the variant \"${suffix}\"")
  endif()
  string(REPLACE "\n" ";" environment "${environment}")
  # The thread checker has seen these tests' threads in their own entries.
  foreach(test IN LISTS tests_${suite})
    add_entry("${program}:${test}${suffix}" "${test}" FALSE "${environment}")
  endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
