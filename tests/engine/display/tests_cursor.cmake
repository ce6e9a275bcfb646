# The cursor kinds and the software cursor with its thread.
list(APPEND TEST_SOURCES cursor_test.cpp)
