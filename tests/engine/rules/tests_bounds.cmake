# Values of the rules files that size work, held to what the game can use.
list(APPEND TEST_SOURCES bounds_test.cpp)
