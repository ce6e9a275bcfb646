list(APPEND TEST_SOURCES mapgen_test.cpp)
