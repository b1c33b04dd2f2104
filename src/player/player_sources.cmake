# oak_player: movement, look, free camera, block edits and the highlight cube.
oak_library(oak_player
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/block_edits.cpp
    ${CMAKE_CURRENT_LIST_DIR}/smooth_damp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_look.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_blocks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_rotate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/free_cam.cpp
    ${CMAKE_CURRENT_LIST_DIR}/highlight_cube.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_scene.cpp
  DEPS oak_core oak_audio oak_blocks oak_platform_physics oak_platform_gfx oak_platform_ui oak_platform_core
       glm::glm)
