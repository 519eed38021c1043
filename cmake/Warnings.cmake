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

# The build-time asset generators do their pixel and sample arithmetic in plain ints; they get
# the set without the two conversion warnings.
set(VEXEL_TOOL_WARNING_FLAGS ${VEXEL_WARNING_FLAGS})
list(REMOVE_ITEM VEXEL_TOOL_WARNING_FLAGS -Wconversion -Wsign-conversion)

# vexel_warnings(<target>... [FLAGS <flags>...]): our warning set on each target's own sources.
function(vexel_warnings)
  cmake_parse_arguments(PARSE_ARGV 0 warn "" "" "FLAGS")
  if(NOT warn_FLAGS)
    set(warn_FLAGS ${VEXEL_WARNING_FLAGS})
  endif()
  foreach(target ${warn_UNPARSED_ARGUMENTS})
    target_compile_options(${target} PRIVATE ${warn_FLAGS})
  endforeach()
endfunction()

# vexel_warnings_in(<directory>... [FLAGS <flags>...]): the warning set on every compiled target
# defined there and in its subdirectories (the tools, the programs, the tests).
function(vexel_warnings_in)
  cmake_parse_arguments(PARSE_ARGV 0 warn "" "" "FLAGS")
  if(NOT warn_FLAGS)
    set(warn_FLAGS ${VEXEL_WARNING_FLAGS})
  endif()
  foreach(dir ${warn_UNPARSED_ARGUMENTS})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        vexel_warnings(${target} FLAGS ${warn_FLAGS})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    if(subdirs)
      vexel_warnings_in(${subdirs} FLAGS ${warn_FLAGS})
    endif()
  endforeach()
endfunction()
