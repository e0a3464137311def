# Fails when a file of a lower layer includes a header of a higher one: in src/, by the layers of
# <SOURCE_DIR>/src/layers.cmake and the include's path; in ocilite/, by the folders of
# <SOURCE_DIR>/ocilite/layers.cmake and the folder that holds the header an include names (by
# its name alone, plsql's as plsql/<name>). Each part is checked where its layers file is.
# Run as: cmake -DSOURCE_DIR=<dir> -P <this>.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

# The layer index of a path below the checked folder, or -1 when it lies in no layer.
function(layer_of layers path out)
  set(index 0)
  set(found -1)
  foreach(layer ${layers})
    string(LENGTH "${layer}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${layer}/")
      set(found ${index})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The quoted includes of a file.
function(includes_of file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(headers)
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    list(APPEND headers "${header}")
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

set(violations 0)

# Reports and counts an include of `file`, in layer index `own` of the list named `layers`, that
# names `header` of the higher layer index `target`.
macro(report_climb layers own target file header)
  if(${target} GREATER ${own})
    list(GET ${layers} ${own} own_name)
    list(GET ${layers} ${target} target_name)
    message(SEND_ERROR "${file} (${own_name}) includes ${header} (${target_name})")
    math(EXPR violations "${violations} + 1")
  endif()
endmacro()

if(EXISTS ${SOURCE_DIR}/src/layers.cmake)
  include(${SOURCE_DIR}/src/layers.cmake)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
  foreach(file ${files})
    layer_of("${TARNWICK_LAYERS}" "${file}" own)
    if(own EQUAL -1)
      continue()
    endif()
    includes_of(${SOURCE_DIR}/src/${file} headers)
    foreach(header ${headers})
      layer_of("${TARNWICK_LAYERS}" "${header}" target)
      report_climb(TARNWICK_LAYERS ${own} ${target} "${file}" "${header}")
    endforeach()
  endforeach()
endif()

if(EXISTS ${SOURCE_DIR}/ocilite/layers.cmake)
  include(${SOURCE_DIR}/ocilite/layers.cmake)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/ocilite ${SOURCE_DIR}/ocilite/*.h
       ${SOURCE_DIR}/ocilite/*.cpp)
  # Where each header lies: its folder, by its name.
  foreach(file ${files})
    get_filename_component(name "${file}" NAME)
    get_filename_component(folder "${file}" DIRECTORY)
    set(folder_of_${name} "${folder}")
  endforeach()
  foreach(file ${files})
    layer_of("${OCILITE_LAYERS}" "${file}" own)
    if(own EQUAL -1)
      message(SEND_ERROR "ocilite/${file} lies in no layer of ocilite/layers.cmake")
      math(EXPR violations "${violations} + 1")
      continue()
    endif()
    includes_of(${SOURCE_DIR}/ocilite/${file} headers)
    foreach(header ${headers})
      get_filename_component(name "${header}" NAME)
      get_filename_component(dir "${header}" DIRECTORY)
      # A path other than plsql's names a header outside ocilite (the shared ABI of src/).
      if((NOT dir STREQUAL "" AND NOT dir STREQUAL "plsql") OR NOT DEFINED folder_of_${name})
        continue()
      endif()
      layer_of("${OCILITE_LAYERS}" "${folder_of_${name}}/${name}" target)
      report_climb(OCILITE_LAYERS ${own} ${target} "ocilite/${file}" "${header}")
    endforeach()
  endforeach()
endif()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} upward include(s); move the code down, or declare an interface below that the higher layer registers")
endif()
