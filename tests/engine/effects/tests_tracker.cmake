# The kamikaze tracker: cells struck, re-ordering pace, removals and saved entries.
list(APPEND TEST_SOURCES kamikaze_test.cpp)
