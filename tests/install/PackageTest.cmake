# Builds the Debian package from the build tree and checks it with dpkg-deb: the files a user
# needs, the dependencies (the shared libraries of the tools, the run-time packages of what
# programs link, the compiler xbc -o runs), archives without debugging information, and a
# program built with the xbc of the unpacked package.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../ScriptHelpers.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

xb_run(${CMAKE_CPACK_COMMAND} -G DEB -B ${WORK} --config ${BUILD}/CPackConfig.cmake)
file(GLOB deb ${WORK}/*.deb)
list(LENGTH deb count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb, found: ${deb}")
endif()

xb_run(dpkg-deb -c ${deb})
set(listing "${out}")
foreach(file ./usr/bin/xbc ./usr/bin/xbrun ./usr/bin/ntxcheck /include/xbase/vm/Module.h /include/xbase/win/Resource.h
             /xbase/libxb_vm.a /xbase/libxb_main.a /cmake/Xbase/XbaseConfig.cmake /pkgconfig/xbase.pc /doc/xbase/library.md)
  string(FIND "${listing}" "${file}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${file}:\n${listing}")
  endif()
endforeach()

xb_run(dpkg-deb -f ${deb} Depends)
foreach(package libc6 libstdc\\+\\+6 g\\+\\+ libpng16-16 libfreetype6)
  if(NOT out MATCHES "(^|, )${package}( |,|$)")
    message(FATAL_ERROR "Depends lacks ${package}: ${out}")
  endif()
endforeach()

xb_run(dpkg-deb -x ${deb} ${WORK}/root)
file(GLOB_RECURSE archive ${WORK}/root/*/libxb_win.a)
file(GLOB_RECURSE built ${BUILD}/win/libxb_win.a)
file(SIZE ${archive} packaged)
file(SIZE ${built} unstripped)
if(NOT packaged LESS unstripped)
  message(FATAL_ERROR "the packaged archives keep their debugging information (${packaged} bytes)")
endif()

xb_run(${WORK}/root/usr/bin/xbc -o ${WORK}/hello ${PROGRAMS}/main.prg ${PROGRAMS}/second.prg)
xb_run(${WORK}/hello)
if(NOT out STREQUAL "\nsecond saluda a main, ñandú 00042          1\nargumento: sin argumento         13")
  message(FATAL_ERROR "the program built from the package printed\n${out}")
endif()
