# The tooltip box, its saved background and a box off the screen.
list(APPEND TEST_SOURCES odtooltip_test.cpp)
