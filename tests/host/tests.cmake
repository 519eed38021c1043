# The Java test host: libvexel.so loaded into a real JVM under -Xcheck:jni. The Java sources are
# compiled with the JDK's javac during the build; a test-only native library (the probe) carries
# its own copy of the platform layer to reach host methods directly, since libvexel.so exports
# only its JNI entry points (host.exports checks that).
if(NOT TARGET vexel_android)
  message(STATUS "host test: skipped (the JNI library is not built)")
  return()
endif()
find_package(Java 11 COMPONENTS Runtime Development)
if(NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAVA_EXECUTABLE)
  message(STATUS "host test: skipped (no JDK found)")
  return()
endif()

set(host_dir ${CMAKE_CURRENT_LIST_DIR})
set(host_build ${CMAKE_CURRENT_BINARY_DIR}/host)
set(host_classes ${host_build}/classes)
# The test host's classes, and the engine's own Java entry that ships with the library.
file(GLOB host_java_sources CONFIGURE_DEPENDS ${host_dir}/java/com/vexel/game/*.java
     ${PROJECT_SOURCE_DIR}/apps/jni/java/com/vexel/engine/*.java)

add_custom_command(
  OUTPUT ${host_build}/classes.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${host_classes}
  COMMAND ${Java_JAVAC_EXECUTABLE} --release 11 -Xlint:all -Werror -encoding UTF-8 -d ${host_classes}
          ${host_java_sources}
  COMMAND ${CMAKE_COMMAND} -E touch ${host_build}/classes.stamp
  DEPENDS ${host_java_sources}
  COMMENT "Compiling the Java test host"
  VERBATIM)
add_custom_target(vexel_host_java ALL DEPENDS ${host_build}/classes.stamp)

add_library(vexel_host_probe SHARED ${host_dir}/native/HostProbe.cpp)
# The static layers stay inside the probe: it shows only its natives, as libvexel.so does.
target_link_libraries(vexel_host_probe PRIVATE vexel_platform)
target_link_options(vexel_host_probe PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
add_dependencies(vexel_host_probe vexel_host_java)

set(host_env "VEXEL_DATA_DIR=${host_build}/data/" "VEXEL_LOG_LEVEL=warning")
set(host_sanitizer_env "")
if(VEXEL_SANITIZE)
  # The JVM is not built with the sanitizers: their runtime must come first in the process, and
  # the JVM's own use of SIGSEGV and of its thread stacks must be left to it. Leaks are checked,
  # with the JVM's own blocks suppressed by the names of its allocators (the file says why). The
  # sanitizer's tracking of __tls_get_addr is off: in a JVM it records dynamic TLS ranges that
  # are no memory at all, and the leak checker then faults on them; TLS itself is still scanned.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(host_sanitizer_env "LD_PRELOAD=${asan_runtime}"
      "ASAN_OPTIONS=detect_leaks=1:handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp")
  list(APPEND host_env ${host_sanitizer_env})
endif()

add_test(NAME host.java.fresh_data COMMAND ${CMAKE_COMMAND} -E rm -rf ${host_build}/data)
set_tests_properties(host.java.fresh_data PROPERTIES FIXTURES_SETUP vexel_host_data)

add_test(NAME host.java
         COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -cp ${host_classes} com.vexel.game.HostTest
                 $<TARGET_FILE:vexel_android> $<TARGET_FILE:vexel_host_probe>)
set_tests_properties(host.java PROPERTIES
  ENVIRONMENT "${host_env}"
  FIXTURES_REQUIRED vexel_host_data
  FAIL_REGULAR_EXPRESSION "WARNING in native method;FATAL ERROR in native method"
  TIMEOUT 120)

# The game started through com.vexel.engine.VexelEngine with a writable directory of the host's
# own (no VEXEL_DATA_DIR): one JVM plays a drop and goes to the background, a second one starts
# again on the same directory and must find the same game.
set(game_run_dir ${host_build}/game-run)
add_test(NAME host.java.game_run.fresh COMMAND ${CMAKE_COMMAND} -E rm -rf ${game_run_dir})
set_tests_properties(host.java.game_run.fresh PROPERTIES FIXTURES_SETUP vexel_game_run_fresh)
foreach(step play restore)
  add_test(NAME host.java.game_run.${step}
           COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -cp ${host_classes} com.vexel.game.GameRunTest
                   ${step} $<TARGET_FILE:vexel_android> ${game_run_dir})
  set(game_run_env "VEXEL_LOG_LEVEL=warning" ${host_sanitizer_env})
  set_tests_properties(host.java.game_run.${step} PROPERTIES
    ENVIRONMENT "${game_run_env}"
    ENVIRONMENT_MODIFICATION "VEXEL_DATA_DIR=unset:"
    FAIL_REGULAR_EXPRESSION "WARNING in native method;FATAL ERROR in native method;FAILED:"
    TIMEOUT 120)
endforeach()
set_tests_properties(host.java.game_run.play PROPERTIES
  FIXTURES_REQUIRED vexel_game_run_fresh FIXTURES_SETUP vexel_game_run_played)
set_tests_properties(host.java.game_run.restore PROPERTIES FIXTURES_REQUIRED "vexel_game_run_fresh;vexel_game_run_played")

# The host's entry points around the end of a game, on a game started through VexelEngine:
# the save request on the menu and after a game over, unblockGameOver after a screenshot, and
# both reward entry points continuing a finished game.
set(game_over_dir ${host_build}/game-over)
add_test(NAME host.java.game_over.fresh COMMAND ${CMAKE_COMMAND} -E rm -rf ${game_over_dir})
set_tests_properties(host.java.game_over.fresh PROPERTIES FIXTURES_SETUP vexel_game_over_fresh)
add_test(NAME host.java.game_over
         COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -cp ${host_classes} com.vexel.game.GameOverHostTest
                 $<TARGET_FILE:vexel_android> ${game_over_dir})
set(game_over_env "VEXEL_LOG_LEVEL=warning" ${host_sanitizer_env})
set_tests_properties(host.java.game_over PROPERTIES
  ENVIRONMENT "${game_over_env}"
  ENVIRONMENT_MODIFICATION "VEXEL_DATA_DIR=unset:"
  FIXTURES_REQUIRED vexel_game_over_fresh
  FAIL_REGULAR_EXPRESSION "WARNING in native method;FATAL ERROR in native method;FAILED:"
  TIMEOUT 120)

# Quick flicks from the host: blocks let go while they still grow from their tray size land
# with one tile per cell, as the saved board shows.
set(flick_dir ${host_build}/flick)
add_test(NAME host.java.flick.fresh COMMAND ${CMAKE_COMMAND} -E rm -rf ${flick_dir})
set_tests_properties(host.java.flick.fresh PROPERTIES FIXTURES_SETUP vexel_flick_fresh)
add_test(NAME host.java.flick
         COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -cp ${host_classes} com.vexel.game.FlickHostTest
                 $<TARGET_FILE:vexel_android> ${flick_dir})
set_tests_properties(host.java.flick PROPERTIES
  ENVIRONMENT "${game_over_env}"
  ENVIRONMENT_MODIFICATION "VEXEL_DATA_DIR=unset:"
  FIXTURES_REQUIRED vexel_flick_fresh
  FAIL_REGULAR_EXPRESSION "WARNING in native method;FATAL ERROR in native method;FAILED:"
  TIMEOUT 120)

# The shipping library exports JNI_OnLoad, JNI_OnUnload and the Java_... natives, nothing else.
find_program(VEXEL_NM nm)
find_package(Python3 COMPONENTS Interpreter)
if(VEXEL_NM AND Python3_Interpreter_FOUND)
  add_test(NAME host.exports
           COMMAND ${Python3_EXECUTABLE} ${host_dir}/check_exports.py ${VEXEL_NM} $<TARGET_FILE:vexel_android>)
endif()
