# The asset test judges the tile colours with the atlas builder's colour-vision header.
if(TARGET test_tools)
  target_include_directories(test_tools PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()
