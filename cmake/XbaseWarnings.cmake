# Warning set shared by every target of the project.
function(xb_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
                         $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
endfunction()

# Libraries that publish native functions through module tables must be linked whole (nothing
# references those objects). xb_whole_library(lib) creates the interface target lib_whole;
# consumers link that one, never lib itself, so every link line uses the same form.
function(xb_whole_library lib)
  add_library(${lib}_whole INTERFACE)
  target_link_libraries(${lib}_whole INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
endfunction()
