# The log's format checking happens at compile time, so it is tested by compiling: a mismatched
# call must be diagnosed, and well-formed calls must stay quiet.
set(log_format_compile ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -Wformat -Werror=format
    -I${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_LIST_DIR}/log_format/LogCalls.cc)
add_test(NAME log.format.well_formed_calls_compile COMMAND ${log_format_compile})
add_test(NAME log.format.mismatched_call_is_diagnosed COMMAND ${log_format_compile} -DVEXEL_MISMATCHED_FORMAT)
set_tests_properties(log.format.mismatched_call_is_diagnosed PROPERTIES
  PASS_REGULAR_EXPRESSION "LogCalls\\.cc:[0-9]+:[0-9]+: error: .*Werror.*format")
