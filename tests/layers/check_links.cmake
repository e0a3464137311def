# Fails when an object of a lower ocilite folder refers to a symbol that only objects of higher
# folders define: the include check sees the headers, this one sees where the code a header
# declares was put. The folders and their order are those of <SOURCE_DIR>/ocilite/layers.cmake;
# an object's folder is the one it was compiled from (ocilite/<folder>/x.cpp.o) or the one its
# batch gathers (..._<folder>_<n>.cpp.o). Symbols that no folder defines (the engine, the C++
# library) are not counted.
# Run as: cmake -DSOURCE_DIR=<dir> -DNM=<nm> "-DOBJECTS=<objects>" [-DWAITING=<list>]
# [-DCXXFILT=<c++filt>] -P <this>.
cmake_minimum_required(VERSION 3.25)
foreach(required SOURCE_DIR NM OBJECTS)
  if(NOT ${required})
    message(FATAL_ERROR "${required} not set")
  endif()
endforeach()
include(${SOURCE_DIR}/ocilite/layers.cmake)

# The folder index of an object, or -1 when it belongs to no folder.
function(layer_of_object object out)
  get_filename_component(name "${object}" NAME)
  get_filename_component(dir "${object}" DIRECTORY)
  get_filename_component(dir "${dir}" NAME)
  set(index 0)
  set(found -1)
  foreach(layer ${OCILITE_LAYERS})
    if(dir STREQUAL layer OR name MATCHES "_${layer}_[0-9]+[.]cpp[.]o$")
      set(found ${index})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# What each object defines and refers to, from one run of nm over them all (nm starts slowly):
# each line of its output becomes "L<folder index> <symbol> <kind>".
set(layered_objects)
foreach(object ${OBJECTS})
  layer_of_object("${object}" layer)
  if(NOT layer EQUAL -1)
    list(APPEND layered_objects "${object}")
    set(layer_of_${object} ${layer})
  endif()
endforeach()
if(NOT layered_objects)
  message(FATAL_ERROR "none of the objects lies in a folder of ocilite/layers.cmake: ${OBJECTS}")
endif()
execute_process(COMMAND ${NM} -A -P -g ${layered_objects} RESULT_VARIABLE status
                OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed: ${err}")
endif()
set(listing "\n${listing}")
foreach(object ${layered_objects})
  string(REPLACE "\n${object}: " "\nL${layer_of_${object}} " listing "${listing}")
endforeach()

# Where each symbol is defined: the lowest folder index that defines it (weak definitions too);
# what each folder refers to without defining it (undefined, weak undefined).
list(LENGTH OCILITE_LAYERS count)
math(EXPR last "${count} - 1")
foreach(layer RANGE ${last})
  string(REGEX MATCHALL "\nL${layer} [^ \n]+ [Uwv]" refers_${layer} "${listing}")
  list(TRANSFORM refers_${layer} REPLACE "^\nL[0-9]+ ([^ ]+) .$" "\\1")
  string(REGEX MATCHALL "\nL${layer} [^ \n]+ [^Uwv\n]" defined "${listing}")
  list(TRANSFORM defined REPLACE "^\nL[0-9]+ ([^ ]+) .$" "\\1")
  foreach(symbol ${defined})
    if(NOT DEFINED "lowest_${symbol}")
      set("lowest_${symbol}" ${layer})
    endif()
  endforeach()
endforeach()

# The references still waiting to be moved down, one "<folder> <symbol>" a line: the list only
# shrinks, so a reference it does not name fails.
if(WAITING AND EXISTS ${WAITING})
  file(STRINGS ${WAITING} lines REGEX "^[a-z]+ [^ ]+$")
  foreach(line ${lines})
    string(REPLACE " " "_" line "${line}")
    set("waiting_${line}" TRUE)
  endforeach()
endif()

set(found)
set(index 0)
foreach(layer ${OCILITE_LAYERS})
  list(REMOVE_DUPLICATES refers_${index})
  foreach(symbol ${refers_${index}})
    if(DEFINED "lowest_${symbol}" AND "${lowest_${symbol}}" GREATER index
       AND NOT DEFINED "waiting_${layer}_${symbol}")
      list(GET OCILITE_LAYERS ${lowest_${symbol}} higher)
      list(APPEND found "${layer} ${symbol} ${higher}")
    endif()
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

if(found)
  # Each as the source names it too, when c++filt is at hand (one run for them all).
  set(symbols)
  foreach(reference ${found})
    string(REPLACE " " ";" parts "${reference}")
    list(GET parts 1 symbol)
    list(APPEND symbols ${symbol})
  endforeach()
  set(names ${symbols})
  if(CXXFILT)
    execute_process(COMMAND ${CXXFILT} ${symbols} OUTPUT_VARIABLE names
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" names "${names}")
  endif()
  set(index 0)
  foreach(reference ${found})
    string(REPLACE " " ";" parts "${reference}")
    list(GET parts 0 layer)
    list(GET parts 1 symbol)
    list(GET parts 2 higher)
    list(GET names ${index} name)
    if(NOT name STREQUAL symbol)
      set(symbol "${name} [${symbol}]")
    endif()
    message(SEND_ERROR "${layer} refers to ${symbol}, defined in ${higher}")
    math(EXPR index "${index} + 1")
  endforeach()
  list(LENGTH found count)
  message(FATAL_ERROR "${count} reference(s) to a higher folder; move the code down, or call through core/registered_calls.h, which the higher folder fills")
endif()
