list(APPEND TEST_SOURCES paths_test.cpp)
