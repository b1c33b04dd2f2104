# hotbar tests: headless UI layer and the frame driver, no window, GL or sound.
oak_test(oak_hotbar_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/hotbar_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/continues_button_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/in_game_controls_test.cpp
  DEPS oak_hotbar oak_frame_driver
  LABELS logic)
