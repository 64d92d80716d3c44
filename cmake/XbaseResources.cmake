# xbase_add_resources(target KIND NAME FILE [KIND NAME FILE ...])
#
# Compiles resource files into `target`, where the platform layer's LoadIcon, LoadCursor,
# LoadBitmap and LoadImage find them. KIND is ICON (an ".ico" file), CURSOR (a ".cur" file)
# or BITMAP (a ".bmp" file); NAME is the resource's name (found without regard to case) or
# its number (1 to 65535). At build time a C++ table of the files' bytes is written to the
# build tree (nothing is downloaded); it registers itself at start-up, so give it to an
# executable or an OBJECT library: a static library would drop it.
include_guard(GLOBAL)
set(XB_EMBED_RESOURCES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)

function(xbase_add_resources target)
  set(args ${ARGN})
  list(LENGTH args count)
  math(EXPR rest "${count} % 3")
  if(count EQUAL 0 OR NOT rest EQUAL 0)
    message(FATAL_ERROR "xbase_add_resources(${target}): expected KIND NAME FILE triples")
  endif()
  set(lines "")
  set(files "")
  set(seen "")
  while(args)
    list(POP_FRONT args kind name file)
    if(NOT kind MATCHES "^(ICON|CURSOR|BITMAP)$")
      message(FATAL_ERROR "xbase_add_resources(${target}): unknown kind ${kind}")
    endif()
    if(NOT name MATCHES "^[A-Za-z0-9_.$-]+$")
      message(FATAL_ERROR "xbase_add_resources(${target}): bad resource name '${name}'")
    endif()
    if(name MATCHES "^[0-9]+$" AND (name LESS 1 OR name GREATER 65535))
      message(FATAL_ERROR "xbase_add_resources(${target}): resource number ${name} out of range")
    endif()
    string(TOUPPER "${name}" name)
    if("${kind}:${name}" IN_LIST seen)
      message(FATAL_ERROR "xbase_add_resources(${target}): ${kind} ${name} given twice")
    endif()
    list(APPEND seen "${kind}:${name}")
    get_filename_component(file "${file}" ABSOLUTE)
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "xbase_add_resources(${target}): no file ${file}")
    endif()
    string(APPEND lines "${kind}|${name}|${file}\n")
    list(APPEND files "${file}")
  endwhile()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/xbres_${target}.list)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/xbres_${target}.cpp)
  file(GENERATE OUTPUT ${list_file} CONTENT "${lines}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DOUT=${out} -P ${XB_EMBED_RESOURCES_SCRIPT}
    DEPENDS ${files} ${list_file} ${XB_EMBED_RESOURCES_SCRIPT}
    COMMENT "Embedding the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE xb_win)
endfunction()
