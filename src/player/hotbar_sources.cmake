# oak_hotbar: the hotbar, its slot components, the hold-to-repeat button and the layout of
# the on-screen controls. It reaches the player only through the hooks the scene hands it
# (PlayerHooks), so the player's target and this one do not depend on each other.
oak_library(oak_hotbar
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/hotbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/blocks_ui.cpp
    ${CMAKE_CURRENT_LIST_DIR}/continues_button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/in_game_controls.cpp
  DEPS oak_core oak_platform_ui oak_platform_gfx oak_blocks oak_platform_core glm::glm)
