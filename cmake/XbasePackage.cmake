# The Debian package (cd build && cpack -G DEB): what cmake --install installs, under /usr.
#
# Its dependencies: the shared libraries the tools link (dpkg-shlibdeps), the run-time
# packages of the system libraries that programs built against the run time link (found
# with dpkg -S at configure time, cmake/XbaseInstall.cmake lists the libraries), and a C++
# compiler for xbc -o. The archives are stripped of their debugging information.
include_guard(GLOBAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xbase)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "xBase run time: compiler, runner and run time for programs of the language")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The xbc compiler, the xbrun runner and the run-time libraries for building programs of the\nlanguage: run a program with xbrun, build an executable with xbc -o, or use the CMake\npackage (find_package(Xbase)) or the pkg-config file.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "xbase maintainers <xbase@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)  # quick to build; the archives compress well either way

# The packages that own the system libraries programs link, and the compiler xbc -o runs.
set(xb_depends "g++")
find_program(XB_DPKG dpkg)
if(XB_DPKG)
  foreach(lib ${XB_PROGRAM_SYSTEM_LIBRARIES})
    execute_process(COMMAND ${XB_DPKG} -S ${lib} OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND owner MATCHES "^([^:,]+)")
      list(APPEND xb_depends ${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
list(REMOVE_DUPLICATES xb_depends)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${xb_depends}")

include(CPack)
