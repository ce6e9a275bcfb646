# The game modes: registry, teams, starts, armies, the concrete modes and the score table.
list(APPEND TEST_SOURCES modes_test.cpp coop_mode_test.cpp coop_end_test.cpp)
