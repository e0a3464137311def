# Batched compiling: each target compiles the .cpp files of one folder in batches of up to
# TARNWICK_UNITY_BATCH files, one translation unit per batch (a unity build), so that the
# headers every file reads (Qt, GoogleTest, the core) are parsed once per batch. A batch never
# mixes folders: file-local names (anonymous-namespace and static helpers, constants,
# using-declarations, macros) must differ between the files of one folder.
option(TARNWICK_UNITY_BUILD "Compile the sources of each folder in batches" ON)
# Sixteen: on two cores a batch of sixteen costs about 30% less than two of eight (headers and
# template instances are compiled once), and a rebuild of one file still takes under a minute.
# The sanitizer builds of scripts/setup.sh take 32: about a sixth less than two of sixteen.
set(TARNWICK_UNITY_BATCH 16 CACHE STRING "Most .cpp files of one folder in one batch")

# The batch files include their members by a path relative to themselves, so that file names
# the compiler sees (__FILE__ in assertions and test reports) are the same in every clone and
# ccache still hits across clones. A file with compile settings of its own, or with
# SKIP_UNITY_BUILD_INCLUSION, compiles alone.
function(tarnwick_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batch_dir ${binary_dir}/${target}_batches)
  set(batches)
  foreach(source ${sources})
    if(NOT source MATCHES "[.]cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    set(alone FALSE)
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                     SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(alone TRUE)
      endif()
    endforeach()
    if(alone)
      continue()
    endif()
    cmake_path(GET path PARENT_PATH folder)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE folder)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED files_${key})
      set(files_${key} 0)
    endif()
    math(EXPR batch "${files_${key}} / ${TARNWICK_UNITY_BATCH}")
    math(EXPR files_${key} "${files_${key}} + 1")
    if(NOT DEFINED members_${key}_${batch})
      list(APPEND batches ${key}_${batch})
    endif()
    list(APPEND members_${key}_${batch} ${path})
  endforeach()
  foreach(batch ${batches})
    list(LENGTH members_${batch} count)
    if(count LESS 2)
      continue()
    endif()
    set(content "")
    foreach(member ${members_${batch}})
      cmake_path(RELATIVE_PATH member BASE_DIRECTORY ${batch_dir} OUTPUT_VARIABLE relative)
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${batch_dir}/${batch}.cpp CONTENT "${content}")
    target_sources(${target} PRIVATE ${batch_dir}/${batch}.cpp)
    set_property(SOURCE ${members_${batch}} TARGET_DIRECTORY ${target}
                 PROPERTY HEADER_FILE_ONLY ON)
  endforeach()
  # GCC warns about a class with linkage that derives from an anonymous-namespace one (a test
  # fixture) only when it sits in an included file, which every file of a batch is.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Every library and program defined in folder and below.
function(tarnwick_unity_batches_below folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      tarnwick_unity_batches(${target})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub ${folders})
    tarnwick_unity_batches_below(${sub})
  endforeach()
endfunction()
