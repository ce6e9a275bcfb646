# A house's turn in the logic tick: timers, production IQ, the end of the game, the flag cell, the
# player's warnings, multiplayer defeat and the order of tags and computer-player steps.
list(APPEND TEST_SOURCES house_ai_test.cpp)
