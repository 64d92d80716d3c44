# Checks that no folder includes a header of a folder above it. Each folder lists the folders it
# may include from (besides itself and the system); a project include of any other folder fails
# the test with the file, the line and the rule.
#   base  - nothing
#   vm    - base                     win   - base (it knows nothing of the virtual machine)
#   lang  - base, vm                 rdd   - base, vm, lang
#   gui   - base, vm, lang, win      print - base, vm, lang, win, gui
#   tools/xbc (the compiler) - base, vm: compiling needs no run time
#   app, rtl, the runner, tests, bench, fuzz sit on top and may include anything.
cmake_minimum_required(VERSION 3.25)  # the policies the script relies on (IN_LIST)
set(allowed_base "")
set(allowed_vm base)
set(allowed_lang base vm)
set(allowed_rdd base vm lang)
set(allowed_win base)
set(allowed_gui base vm lang win)
set(allowed_print base vm lang win gui)
set(allowed_tools/xbc base vm)
set(project_folders base vm lang rdd win gui print app rtl tools tests bench fuzz)
set(failures 0)
foreach(folder base vm lang rdd win gui print tools/xbc)
  file(GLOB_RECURSE sources ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(file ${sources})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z]+)/.*" "\\1" target "${line}")
      string(REGEX REPLACE "/.*" "" top ${folder})
      if(target STREQUAL top OR NOT target IN_LIST project_folders)
        continue()
      endif()
      if(NOT target IN_LIST allowed_${folder})
        file(RELATIVE_PATH rel ${SOURCE} ${file})
        message(SEND_ERROR "${rel}: ${line}  (${folder}/ may include only: ${allowed_${folder}})")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} include(s) point upwards")
endif()
