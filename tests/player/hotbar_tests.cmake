# hotbar tests: headless UI layer and the frame driver, no window, GL or sound.
oak_test(oak_hotbar_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/hotbar_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/continues_button_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/in_game_controls_test.cpp
  DEPS oak_hotbar oak_frame_driver
  LABELS logic)

# A manual look at the in-game interface over a real world (run under Xvfb); not a CTest case.
add_executable(oak_hotbar_demo ${CMAKE_CURRENT_LIST_DIR}/hotbar_demo.cpp)
target_compile_definitions(oak_hotbar_demo PRIVATE OAK_SOURCE_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
target_include_directories(oak_hotbar_demo PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(oak_hotbar_demo PRIVATE oak_hotbar oak_core oak_platform_gfx oak_platform_physics
  oak_platform_ui oak_platform_core SDL2::SDL2)
