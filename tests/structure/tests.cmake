# The layer order over the sources: every include points to the same layer or a lower one. The
# second test runs the check over a small tree with an upward include, which it must report.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(layer_check ${CMAKE_CURRENT_LIST_DIR}/check_layers.py)
add_test(NAME structure.includes_follow_the_layers
         COMMAND ${Python3_EXECUTABLE} ${layer_check} ${PROJECT_SOURCE_DIR}/src)
add_test(NAME structure.upward_include_is_reported
         COMMAND ${Python3_EXECUTABLE} ${layer_check} ${CMAKE_CURRENT_LIST_DIR}/upward)
set_tests_properties(structure.upward_include_is_reported PROPERTIES
  PASS_REGULAR_EXPRESSION "gameplay/Sibling\\.h:3: gameplay includes menu.*storage/Upward\\.cpp:4: storage includes shell")
