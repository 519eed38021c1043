# The launcher's tests start the real `vexel` program, and test its option parser directly.
if(TARGET test_apps AND TARGET vexel)
  add_dependencies(test_apps vexel)
  target_link_libraries(test_apps PRIVATE vexel_desktop)
  target_compile_definitions(test_apps PRIVATE VEXEL_LAUNCHER_PATH="$<TARGET_FILE:vexel>")
endif()
