# The keyboard and mouse event queue.
list(APPEND TEST_SOURCES keyboard_test.cpp)
