# hotbar tests
