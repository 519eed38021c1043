# The asset test judges the tile colours with the atlas builder's colour-vision header.
if(TARGET test_tools)
  target_include_directories(test_tools PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()

# The sound checks hold on a machine without a sound card, run by CTest or directly: here the
# environment names an output that does not exist.
if(TARGET test_tools)
  add_test(NAME tools.sounds_decode_without_a_sound_device COMMAND test_tools --gtest_filter=SoundTest.*)
  set_tests_properties(tools.sounds_decode_without_a_sound_device PROPERTIES
    ENVIRONMENT "SDL_AUDIODRIVER=vexel-no-such-output;VEXEL_LOG_LEVEL=warning" TIMEOUT 120)
endif()
