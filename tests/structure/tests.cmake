# The order of the layers and of the engine's rooms over the sources: every include points to
# the same layer (room) or a lower one. The order comes from the build (src/CMakeLists.txt
# writes it). The second test runs the check over a small tree with includes against it, which
# it must report.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(layer_check ${CMAKE_CURRENT_LIST_DIR}/check_layers.py)
add_test(NAME structure.includes_follow_the_layers
         COMMAND ${Python3_EXECUTABLE} ${layer_check} ${VEXEL_ORDER_FILE} ${PROJECT_SOURCE_DIR}/src)
add_test(NAME structure.upward_include_is_reported
         COMMAND ${Python3_EXECUTABLE} ${layer_check} ${VEXEL_ORDER_FILE} ${CMAKE_CURRENT_LIST_DIR}/upward)
set_tests_properties(structure.upward_include_is_reported PROPERTIES
  PASS_REGULAR_EXPRESSION "engine/audio/Sibling\\.h:2: room audio includes room net.*engine/scene/Upward\\.cpp:3: room scene includes room render.*gameplay/Sibling\\.h:3: gameplay includes menu.*storage/Upward\\.cpp:4: storage includes shell")
