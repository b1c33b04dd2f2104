# oak_player sources
