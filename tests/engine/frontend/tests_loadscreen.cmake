# The loading screen's progress bars and the picture under them.
list(APPEND TEST_SOURCES loadscreen_test.cpp)
