# The warning set of our own code, applied per target so that third-party headers (reached as
# SYSTEM includes) stay out of it. VEXEL_WERROR turns the warnings into errors; CI sets it, a
# player's build does not (a newer compiler may warn about something new).
option(VEXEL_WERROR "Treat compiler warnings as errors" OFF)

set(VEXEL_WARNING_FLAGS
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
  -Wnon-virtual-dtor -Woverloaded-virtual)
if(VEXEL_WERROR)
  list(APPEND VEXEL_WARNING_FLAGS -Werror)
endif()

# vexel_warnings(<target>...): our warning set on each target's own sources.
function(vexel_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${VEXEL_WARNING_FLAGS})
  endforeach()
endfunction()

# vexel_warnings_in(<directory>...): the warning set on every compiled target defined there and
# in its subdirectories (the tools, the programs, the tests).
function(vexel_warnings_in)
  foreach(dir ${ARGN})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        vexel_warnings(${target})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    if(subdirs)
      vexel_warnings_in(${subdirs})
    endif()
  endforeach()
endfunction()
