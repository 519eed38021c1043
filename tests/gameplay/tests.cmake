# The look of the playing screen is judged with the same colour-vision numbers as the atlas
# builder uses (a header of tools/atlas_builder).
if(TARGET test_gameplay)
  target_include_directories(test_gameplay PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()
