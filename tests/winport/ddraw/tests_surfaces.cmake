list(APPEND TEST_SOURCES surfaces_test.cpp)
