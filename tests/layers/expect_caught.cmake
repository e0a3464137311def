# Runs the layering check on a small tree with upward includes and passes only when the check
# fails (its exit status) and names each of them (EXPECT, a ;-list of texts): a check that merely
# warned would pass a match of its text alone. A check of objects is given them (NM, OBJECTS).
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${TREE} -DNM=${NM} "-DOBJECTS=${OBJECTS}"
                        -P ${CHECKER}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the layering check passed a tree with an upward include or reference:\n${out}${err}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}${err}")
foreach(expected ${EXPECT})
  string(FIND "${said}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layering check failed without naming ${expected}:\n${out}${err}")
  endif()
endforeach()
