# Player tests: movement, look, free camera and block edits over a small fake world, and
# whole game sessions through the frame driver.
oak_test(test_player
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/player_movement_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_look_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/block_edits_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/highlight_cube_test.cpp
  DEPS oak_player oak_frame_driver)
