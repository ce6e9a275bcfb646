list(APPEND TEST_SOURCES regions_test.cpp)
