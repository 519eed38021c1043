# The launcher's tests start the real `vexel` program, and test its option parser directly.
if(TARGET test_apps AND TARGET vexel)
  add_dependencies(test_apps vexel)
  target_link_libraries(test_apps PRIVATE vexel_desktop)
  target_compile_definitions(test_apps PRIVATE VEXEL_LAUNCHER_PATH="$<TARGET_FILE:vexel>")
endif()

# The launcher and the showcase run as children; under AddressSanitizer they are leak-checked with
# the sanitizer's runtime and the GL driver preloaded (scripts/sanitizer-preload.sh says why).
set(child_preload "")
if(TARGET test_apps AND VEXEL_SANITIZE MATCHES "address")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/sanitizer-preload.sh ${CMAKE_CXX_COMPILER}
                  OUTPUT_VARIABLE child_preload OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(TARGET test_apps)
  target_compile_definitions(test_apps PRIVATE VEXEL_CHILD_PRELOAD="${child_preload}")
endif()

# Keyboard play is checked against mouse drags on the gameplay tests' game scene.
if(TARGET test_apps)
  target_sources(test_apps PRIVATE ${CMAKE_SOURCE_DIR}/tests/gameplay/GameSceneFixture.cpp)
  target_include_directories(test_apps PRIVATE ${CMAKE_SOURCE_DIR}/tests/gameplay)
endif()
