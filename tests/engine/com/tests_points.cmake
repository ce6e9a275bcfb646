list(APPEND TEST_SOURCES cpoint_test.cpp)
