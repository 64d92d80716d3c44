# xbase_add_resources(target KIND NAME FILE [KIND NAME FILE ...])
#
# Compiles resource files into `target`, where the platform layer's LoadIcon, LoadCursor,
# LoadBitmap and LoadImage find them. KIND is ICON (an ".ico" file), CURSOR (a ".cur" file)
# or BITMAP (a ".bmp" file); NAME is the resource's name (found without regard to case) or
# its number (1 to 65535). At build time xbc writes a C++ table of the files' bytes into the
# build tree (tools/xbc/ResourceTable.h has the rules; nothing is downloaded); it registers
# itself at start-up, so give it to an executable or an OBJECT library: a static library
# would drop it.
include_guard(GLOBAL)

function(xbase_add_resources target)
  set(args ${ARGN})
  list(LENGTH args count)
  math(EXPR rest "${count} % 3")
  if(count EQUAL 0 OR NOT rest EQUAL 0)
    message(FATAL_ERROR "xbase_add_resources(${target}): expected KIND NAME FILE triples")
  endif()
  set(resources "")
  set(files "")
  while(args)
    list(POP_FRONT args kind name file)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND resources --resource ${kind} ${name} ${file})
    list(APPEND files ${file})
  endwhile()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/xbres_${target}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND $<TARGET_FILE:xbc> --resource-table ${out} ${resources}
    DEPENDS xbc ${files}
    COMMENT "Embedding the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE xb_win)
endfunction()
