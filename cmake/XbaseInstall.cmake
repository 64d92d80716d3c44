# Installing the tools and the run time the way users build programs with them
# (GNUInstallDirs paths):
#
#   bin/                      xbc, xbrun, ntxcheck
#   include/xbase/            the headers that compiled modules and resource tables include,
#                             and the language's include files of the run time (vgui.ch)
#   lib[/arch]/xbase/         the run time's archives and the program entry (libxb_main.a)
#   lib[/arch]/cmake/Xbase/   the CMake package: find_package(Xbase), xbase_add_program
#   lib[/arch]/pkgconfig/     xbase.pc
#
# The link line of a program has one home, XB_PROGRAM_LINK_ITEMS below (and XB_GUI_LINK_ITEMS,
# put in front of it for a program of the component library): xbc -o compiles them in, the
# CMake package and the pkg-config files are written from them. Archives that publish native
# functions or language modules through module tables are linked whole; the system libraries
# behind the run time (libraries add them to the global property XB_RUNTIME_SYSTEM_LIBRARIES)
# are linked by their versioned file (libpng16.so.16), which the distribution's run-time
# package provides, so building a program needs no development packages. A library folder
# that programs come to need (the component library, printing) joins the lists here.
include_guard(GLOBAL)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(XB_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/xbase)
set(XB_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/xbase)
set(XB_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Xbase)

# Linked whole, in this order, then the others; a program of the component library links its
# archives whole in front of them.
set(xb_whole_archives xb_app xb_rdd xb_lang xb_rtl_archive)
set(xb_other_archives xb_vm xb_win xb_base)
set(xb_gui_archives xb_print xb_gui xb_rtl_gui_archive)

# The headers a compiled module (vm/Execute.h, vm/Module.h) and a resource table
# (win/Resource.h) include, with what they include.
set(xb_installed_headers vm/Execute.h vm/Module.h vm/Registers.h vm/Item.h
                         win/Resource.h win/Cursor.h win/Types.h win/Kernel.h)

# The file a program links for a system library: the versioned name the library's SONAME
# gives, beside the file the build found.
function(xb_versioned_library path out)
  get_filename_component(real ${path} REALPATH)
  get_filename_component(folder ${real} DIRECTORY)
  set(result ${real})
  if(CMAKE_OBJDUMP)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${real} OUTPUT_VARIABLE dump ERROR_QUIET)
    if(dump MATCHES "SONAME +([^\n ]+)")
      set(result ${folder}/${CMAKE_MATCH_1})
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

get_property(xb_system_libraries GLOBAL PROPERTY XB_RUNTIME_SYSTEM_LIBRARIES)
list(REMOVE_DUPLICATES xb_system_libraries)
set(XB_PROGRAM_SYSTEM_LIBRARIES "")
foreach(lib ${xb_system_libraries})
  xb_versioned_library(${lib} versioned)
  list(APPEND XB_PROGRAM_SYSTEM_LIBRARIES ${versioned})
endforeach()

# The link items with {lib} standing for the installed archive folder.
function(xb_archive_file target out)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(${out} "{lib}/${CMAKE_STATIC_LIBRARY_PREFIX}${name}${CMAKE_STATIC_LIBRARY_SUFFIX}" PARENT_SCOPE)
endfunction()
xb_archive_file(xb_main main_archive)
set(XB_PROGRAM_LINK_ITEMS ${main_archive} -Wl,--whole-archive)
foreach(t ${xb_whole_archives})
  xb_archive_file(${t} a)
  list(APPEND XB_PROGRAM_LINK_ITEMS ${a})
endforeach()
list(APPEND XB_PROGRAM_LINK_ITEMS -Wl,--no-whole-archive)
foreach(t ${xb_other_archives})
  xb_archive_file(${t} a)
  list(APPEND XB_PROGRAM_LINK_ITEMS ${a})
endforeach()
list(APPEND XB_PROGRAM_LINK_ITEMS -Wl,--as-needed ${XB_PROGRAM_SYSTEM_LIBRARIES} -Wl,--no-as-needed)
set(XB_GUI_LINK_ITEMS -Wl,--whole-archive)
foreach(t ${xb_gui_archives})
  xb_archive_file(${t} a)
  list(APPEND XB_GUI_LINK_ITEMS ${a})
endforeach()
list(APPEND XB_GUI_LINK_ITEMS -Wl,--no-whole-archive)

# The tools find the installed run time relative to their own folder (tools/xbc/InstallLayout.h).
file(RELATIVE_PATH xb_include_from_bin /${CMAKE_INSTALL_BINDIR} /${XB_INSTALL_INCLUDEDIR})
file(RELATIVE_PATH xb_lib_from_bin /${CMAKE_INSTALL_BINDIR} /${XB_INSTALL_LIBDIR})
set_source_files_properties(${PROJECT_SOURCE_DIR}/tools/xbc/InstallLayout.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/tools
  PROPERTIES COMPILE_DEFINITIONS "XB_INSTALL_INCLUDE_FROM_BIN=\"${xb_include_from_bin}\";XB_INSTALL_LIB_FROM_BIN=\"${xb_lib_from_bin}\";XB_SOURCE_RTL_DIR=\"${PROJECT_SOURCE_DIR}/rtl\"")
string(REPLACE ";" "\\;" xb_link_items_text "${XB_PROGRAM_LINK_ITEMS}")
string(REPLACE ";" "\\;" xb_gui_items_text "${XB_GUI_LINK_ITEMS}")
set_source_files_properties(${PROJECT_SOURCE_DIR}/tools/xbc/ProgramBuild.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/tools
  PROPERTIES COMPILE_DEFINITIONS "XB_PROGRAM_LINK_ITEMS=\"${xb_link_items_text}\";XB_GUI_LINK_ITEMS=\"${xb_gui_items_text}\"")

# ---- what is installed ----------------------------------------------------------------------

install(TARGETS xbc xbrun ntxcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS xb_main ${xb_whole_archives} ${xb_other_archives} ${xb_gui_archives} ARCHIVE DESTINATION ${XB_INSTALL_LIBDIR})
file(GLOB xb_language_headers ${PROJECT_SOURCE_DIR}/rtl/*.ch)
install(FILES ${xb_language_headers} DESTINATION ${XB_INSTALL_INCLUDEDIR})
foreach(header ${xb_installed_headers})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${XB_INSTALL_INCLUDEDIR}/${folder})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/docs/library.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# With --strip (and in packages) the archives lose their debugging information too.
set(xb_installed_archives "")
foreach(t xb_main ${xb_whole_archives} ${xb_other_archives} ${xb_gui_archives})
  xb_archive_file(${t} a)
  string(REPLACE "{lib}" "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${XB_INSTALL_LIBDIR}" a ${a})
  list(APPEND xb_installed_archives ${a})
endforeach()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(archive ${xb_installed_archives})
      execute_process(COMMAND ${CMAKE_STRIP} --strip-debug \"\${archive}\")
    endforeach()
  endif()")

# The CMake package.
# The CMake package declares imported archives (by their file names) and links the whole ones
# through $<LINK_LIBRARY:WHOLE_ARCHIVE>, which keeps the order whatever else a target links.
function(xb_archive_names targets out)
  set(names "")
  foreach(t ${targets})
    xb_archive_file(${t} a)
    get_filename_component(a ${a} NAME_WE)
    string(REGEX REPLACE "^${CMAKE_STATIC_LIBRARY_PREFIX}" "" a ${a})
    list(APPEND names ${a})
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
xb_archive_names("${xb_whole_archives}" XB_CMAKE_WHOLE)
xb_archive_names("${xb_other_archives}" XB_CMAKE_OTHER)
xb_archive_names("${xb_gui_archives}" XB_CMAKE_GUI)
xb_archive_names(xb_main XB_CMAKE_MAIN)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/package/XbaseConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/XbaseConfig.cmake
  INSTALL_DESTINATION ${XB_INSTALL_CMAKEDIR}
  PATH_VARS XB_INSTALL_INCLUDEDIR XB_INSTALL_LIBDIR CMAKE_INSTALL_BINDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/XbaseConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/XbaseConfig.cmake ${PROJECT_BINARY_DIR}/package/XbaseConfigVersion.cmake
  DESTINATION ${XB_INSTALL_CMAKEDIR})

# The pkg-config files (xbase-gui adds the component library), their prefix relative to their folder.
file(RELATIVE_PATH XB_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" XB_PC_PREFIX "${XB_PC_PREFIX}")
string(REPLACE "{lib}" "\${libdir}" xb_pc_items "${XB_PROGRAM_LINK_ITEMS}")
string(REPLACE ";" " " XB_PC_LIBS "${xb_pc_items}")
string(REPLACE "{lib}" "\${libdir}" xb_pc_items "${XB_GUI_LINK_ITEMS}")
string(REPLACE ";" " " XB_PC_GUI_LIBS "${xb_pc_items}")
foreach(pc xbase xbase-gui)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/package/${pc}.pc.in ${PROJECT_BINARY_DIR}/package/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
