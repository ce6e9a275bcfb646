# The debug pages, their window and its keys.
list(APPEND TEST_SOURCES mono_test.cpp)
