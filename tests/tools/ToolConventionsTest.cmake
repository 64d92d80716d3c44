# The command-line conventions of xbc and xbrun, as a table: --help and --version on standard
# output with status 0; usage errors on standard error with status 2; sources that cannot be
# read or compiled reported as file: error / file(line) error with status 1, and nothing
# written. Then xbrun's last line: output to a pipe is exactly what the program wrote, while on
# a terminal a line the program left open is ended; and where a failing program's report goes.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../ScriptHelpers.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/broken.prg "PROCEDURE Main\n   IF .T.\n      ? \"never closed\"\n")
file(WRITE ${WORK}/ok.prg "?? \"open line\"\n")

# tool | arguments (comma-separated) | status | standard output matches | standard error matches
set(cases
  "xbc|--help|0|^usage: xbc|^$"
  "xbc|--version|0|^xbc \\(xBase run time\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$|^$"
  "xbrun|--help|0|^usage: xbrun|^$"
  "xbrun|--version|0|^xbrun \\(xBase run time\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$|^$"
  "xbc|--bogus|2|^$|^xbc: unknown option --bogus\n"
  "xbrun|--bogus|2|^$|^xbrun: unknown option --bogus\n"
  "xbc||2|^$|^xbc: no source file given"
  "xbrun||2|^$|^xbrun: no source file given"
  "xbc|-o,${WORK}/two.cpp,${WORK}/ok.prg,${WORK}/broken.prg|2|^$|one source file at a time"
  "xbc|${WORK}/nothere.prg|1|^$|nothere.prg: error: cannot read the file \\(No such file or directory\\)"
  "xbrun|${WORK}/nothere.prg|1|^$|nothere.prg: error: cannot read the file \\(No such file or directory\\)"
  "xbc|-o,${WORK}/broken.cpp,${WORK}/broken.prg|1|^$|broken.prg\\(2\\) error: IF without its closing statement"
  "xbrun|${WORK}/broken.prg|1|^$|broken.prg\\(2\\) error: IF without its closing statement"
  "xbrun|${WORK}/ok.prg|0|^open line$|^$")
foreach(case ${cases})
  xb_fields("${case}" tool arguments expected out_pattern err_pattern)
  string(REPLACE "," ";" arguments "${arguments}")
  if(tool STREQUAL "xbc")
    set(program ${XBC})
  else()
    set(program ${XBRUN})
  endif()
  execute_process(COMMAND ${program} ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected OR NOT out MATCHES "${out_pattern}" OR NOT err MATCHES "${err_pattern}")
    message(FATAL_ERROR "${tool} ${arguments}: status ${status} (expected ${expected})\n--- stdout\n${out}\n--- stderr\n${err}")
  endif()
endforeach()
foreach(written broken.cpp broken.cpp.tmp two.cpp)
  if(EXISTS ${WORK}/${written})
    message(FATAL_ERROR "a failed xbc wrote ${written}")
  endif()
endforeach()

# On a terminal (script gives the program one) the open line is ended: "open line" and a line
# end, which the terminal shows as CR LF.
find_program(SCRIPT script)
if(SCRIPT)
  execute_process(COMMAND ${SCRIPT} -qec "${XBRUN} ${WORK}/ok.prg" /dev/null RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out MATCHES "open line\r?\n$")
    message(FATAL_ERROR "xbrun on a terminal left the line open: status ${status}, output [${out}]")
  endif()
endif()

# A program that fails writes its error report in the folder it is run from, not beside xbrun.
file(MAKE_DIRECTORY ${WORK}/here)
file(WRITE ${WORK}/fails.prg "PROCEDURE Main\n   ? 1 + \"a\"\nRETURN\n")
execute_process(COMMAND ${XBRUN} ${WORK}/fails.prg WORKING_DIRECTORY ${WORK}/here RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT EXISTS ${WORK}/here/Error.txt)
  message(FATAL_ERROR "a failing program left no Error.txt in its folder: status ${status}\n${err}")
endif()
file(READ ${WORK}/here/Error.txt report)
if(NOT report MATCHES "Error BASE/1081")
  message(FATAL_ERROR "the error report in the program's folder lacks the error: [${report}]")
endif()
