# oak_hotbar sources
