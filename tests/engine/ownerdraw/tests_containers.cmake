# The hash map and the growable array.
list(APPEND TEST_SOURCES containers_test.cpp)
