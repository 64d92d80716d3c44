# Helpers of the test scripts run with cmake -P.
#
# xb_run(command...)          runs the command; a failure ends the test with its output; the
#                             standard output is left in `out`
# xb_fields(text name...)     splits "a|b|c" into the variables named, in order
#
# A script that includes this file starts with cmake_minimum_required(VERSION 3.25), so that
# lists keep their empty fields.

function(xb_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${output}\n${errors}")
  endif()
  set(out "${output}" PARENT_SCOPE)
endfunction()

function(xb_fields text)
  string(REPLACE "|" ";" fields "${text}")
  set(i 0)
  foreach(name ${ARGN})
    list(GET fields ${i} value)
    set(${name} "${value}" PARENT_SCOPE)
    math(EXPR i "${i} + 1")
  endforeach()
endfunction()
