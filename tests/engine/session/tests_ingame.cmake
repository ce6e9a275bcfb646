# Entering and leaving the game loop.
list(APPEND TEST_SOURCES ingame_test.cpp)
