# Installs the build tree into a temporary prefix and builds one program of two modules with
# resources in the three ways a user can: xbc -o, the CMake package, pkg-config. Each must run
# and print the same; each must hold its resources; a failed build must write nothing. Then a
# program of the component library, built the three ways and run by the installed xbrun.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../ScriptHelpers.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(prefix ${WORK}/prefix)

xb_run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
foreach(file bin/xbc bin/xbrun bin/ntxcheck)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(GLOB_RECURSE config ${prefix}/*/XbaseConfig.cmake)
file(GLOB_RECURSE pc ${prefix}/*/xbase.pc)
if(NOT config OR NOT pc)
  message(FATAL_ERROR "the CMake package or the pkg-config file is missing")
endif()
get_filename_component(pcdir ${pc} DIRECTORY)

# The sources, and a bitmap whose bytes carry a marker to find in the executables.
set(src ${WORK}/src)
file(COPY ${PROGRAMS}/ DESTINATION ${src})
file(COPY ${ICON} DESTINATION ${src})
get_filename_component(icon ${ICON} NAME)
set(marker "XBASE-RESOURCE-MARKER-7f3a")
file(WRITE ${src}/logo.bmp "BM${marker}")

# 1. xbc -o, with the resources named after their files and by NAME=FILE.
set(xbc ${prefix}/bin/xbc)
xb_run(${xbc} -o ${WORK}/by_xbc ${src}/main.prg ${src}/second.prg ${src}/${icon} LOGO=${src}/logo.bmp)
# 2. The CMake package.
xb_run(${CMAKE_COMMAND} -S ${src} -B ${WORK}/cmake -G Ninja -DCMAKE_PREFIX_PATH=${prefix} -DICON=${icon} -DLOGO=logo.bmp)
xb_run(${CMAKE_COMMAND} --build ${WORK}/cmake)
# 3. pkg-config: the modules as C++ from xbc, the resource table from xbc, the compiler.
set(ENV{PKG_CONFIG_PATH} ${pcdir})
xb_run(pkg-config --cflags --libs xbase)
separate_arguments(flags UNIX_COMMAND "${out}")
xb_run(${xbc} -o ${WORK}/main.cpp ${src}/main.prg)
xb_run(${xbc} -o ${WORK}/second.cpp ${src}/second.prg)
xb_run(${xbc} --resource-table ${WORK}/resources.cpp ${src}/${icon} --resource BITMAP LOGO ${src}/logo.bmp)
xb_run(c++ -o ${WORK}/by_pkgconfig ${WORK}/main.cpp ${WORK}/second.cpp ${WORK}/resources.cpp ${flags})

set(expected "\nsecond saluda a main, ñandú 00042          1\nargumento: Ñu          2")
foreach(program ${WORK}/by_xbc ${WORK}/cmake/hello ${WORK}/by_pkgconfig)
  xb_run(${program} Ñu)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${program} printed\n${out}\ninstead of\n${expected}")
  endif()
  file(STRINGS ${program} found REGEX ${marker} LIMIT_COUNT 1)
  if(NOT found)
    message(FATAL_ERROR "${program} does not hold its resources")
  endif()
endforeach()

# A program of the component library: xbc -o sees that it names the library's module; the
# CMake package is told with GUI; pkg-config has xbase-gui. Headless: no display is needed.
unset(ENV{DISPLAY})
xb_run(${xbc} -o ${WORK}/gui_by_xbc ${src}/gui.prg)
xb_run(${xbc} -o ${WORK}/gui.cpp ${src}/gui.prg)
xb_run(pkg-config --cflags --libs xbase-gui)
separate_arguments(flags UNIX_COMMAND "${out}")
xb_run(c++ -o ${WORK}/gui_by_pkgconfig ${WORK}/gui.cpp ${flags})
foreach(program ${WORK}/gui_by_xbc ${WORK}/cmake/hello_gui ${WORK}/gui_by_pkgconfig "${prefix}/bin/xbrun,${src}/gui.prg")
  string(REPLACE "," ";" command "${program}")
  xb_run(${command})
  if(NOT out STREQUAL "\ngui: O O")
    message(FATAL_ERROR "${program} printed\n${out}")
  endif()
endforeach()

# The installed runner, on a script.
file(WRITE ${WORK}/script.prg "#!/usr/bin/env xbrun\n? Version()\n")
xb_run(${prefix}/bin/xbrun ${WORK}/script.prg)
if(NOT out MATCHES "^\nxBase run time [0-9]")
  message(FATAL_ERROR "xbrun printed ${out}")
endif()

# Failures write nothing: a broken source, a missing resource, no compiler on the PATH.
file(MAKE_DIRECTORY ${WORK}/empty-path)
file(WRITE ${src}/broken.prg "PROCEDURE Main\n   IF .T.\n")
set(cases
  "${src}/broken.prg|broken.prg\\(2\\) error: IF without its closing statement|"
  "${src}/main.prg,${src}/missing.ico|missing.ico: error: No such file or directory|"
  "${src}/main.prg,${src}/second.prg|no C\\+\\+ compiler found|PATH=${WORK}/empty-path")
foreach(case ${cases})
  xb_fields("${case}" arguments pattern environment)
  string(REPLACE "," ";" arguments "${arguments}")
  set(command ${xbc} -o ${WORK}/never ${arguments})
  if(environment)
    set(command ${CMAKE_COMMAND} -E env ${environment} ${command})
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 1 OR NOT err MATCHES "${pattern}" OR EXISTS ${WORK}/never)
    message(FATAL_ERROR "xbc -o ${arguments}: status ${status}, expected 1 with \"${pattern}\" and no output\n${err}")
  endif()
endforeach()
