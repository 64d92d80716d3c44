# xbase_add_modules(target [RUNTIME] [INCLUDE dir ...] a.prg b.prg ...)
#
# Compiles each source file of the language with xbc at build time into a C++ file in the
# build tree and adds it to `target`. The modules keep the order given, which is their link
# order within their group (the first program module's first procedure is the main
# procedure); RUNTIME puts them in the run time's group, registered after every program
# module. Modules that nobody references (INIT procedures only) are dropped by the linker from
# static libraries, so give them to an OBJECT library or straight to the executable.
#
# xbase_link_module_objects(target objlib ...)
#
# Links the modules of OBJECT libraries into `target`.
#
# xbase_program(target)
#
# Makes `target` a program of the language: the run time and its own language modules.
include_guard(GLOBAL)

function(xbase_link_module_objects target)
  foreach(lib ${ARGN})
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    add_dependencies(${target} ${lib})
  endforeach()
  target_link_libraries(${target} PRIVATE xb_vm)
endfunction()

# Makes `target` a program of the language: the run time and the run time's own language
# modules (which register after the program's modules).
function(xbase_program target)
  target_link_libraries(${target} PRIVATE xb_runtime)
  xbase_link_module_objects(${target} xb_rtl)
endfunction()

function(xbase_add_modules target)
  cmake_parse_arguments(XBM "RUNTIME" "" "INCLUDE" ${ARGN})
  set(flags)
  if(XBM_RUNTIME)
    list(APPEND flags --runtime)
  endif()
  foreach(dir ${XBM_INCLUDE})
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND flags -I ${dir})
  endforeach()
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/xbc_${target})
  foreach(src ${XBM_UNPARSED_ARGUMENTS})
    get_filename_component(abs ${src} ABSOLUTE)
    get_filename_component(name ${src} NAME_WE)
    set(out ${outdir}/${name}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND $<TARGET_FILE:xbc> ${flags} --depfile ${out}.d -o ${out} ${abs}
      DEPENDS xbc ${abs}
      DEPFILE ${out}.d
      COMMENT "xbc ${src}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
  target_link_libraries(${target} PUBLIC xb_vm)
endfunction()
