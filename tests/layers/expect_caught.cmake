# Runs the layering check on the small tree with one upward include and passes only when the
# check fails (its exit status) and names that include: a check that merely warned would pass a
# match of its text alone.
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${TREE} -P ${CHECKER}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the layering check passed a tree with an upward include:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "text/model.h \\(text\\) includes app/frame.h \\(app\\)")
  message(FATAL_ERROR "the layering check failed without naming the upward include:\n${out}${err}")
endif()
