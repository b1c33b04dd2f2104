# Player tests: movement, look, free camera and block edits over a small fake world, and
# whole game sessions through the frame driver.
oak_test(test_player
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/player_movement_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_look_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/block_edits_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/highlight_cube_test.cpp
  DEPS oak_player oak_frame_driver
  LABELS logic)

oak_test(test_player_session
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_session_test.cpp
  DEPS oak_player oak_frame_driver
  LABELS logic)
target_compile_definitions(test_player_session PRIVATE OAK_TEST_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
