# xb_publish_system_libraries(target)
#
# Records the system libraries `target` links (the files of imported targets, plain library
# paths) in the global property XB_RUNTIME_SYSTEM_LIBRARIES, which the install rules turn into
# the link line of programs built against the installed run time (cmake/XbaseInstall.cmake).
# Call it at the end of the library's folder, after its last target_link_libraries, for every
# library of the run time that links system libraries.
include_guard(GLOBAL)

function(xb_publish_system_libraries target)
  get_target_property(dependencies ${target} LINK_LIBRARIES)
  set(files "")
  foreach(dependency ${dependencies})
    if(TARGET ${dependency})
      get_target_property(imported ${dependency} IMPORTED)
      if(NOT imported)
        continue()
      endif()
      foreach(property IMPORTED_LOCATION IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_NOCONFIG INTERFACE_LINK_LIBRARIES)
        get_target_property(values ${dependency} ${property})
        foreach(value ${values})
          if(value AND IS_ABSOLUTE "${value}" AND EXISTS "${value}")
            list(APPEND files ${value})
          endif()
        endforeach()
      endforeach()
    elseif(IS_ABSOLUTE "${dependency}" AND EXISTS "${dependency}")
      list(APPEND files ${dependency})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY XB_RUNTIME_SYSTEM_LIBRARIES ${files})
endfunction()
