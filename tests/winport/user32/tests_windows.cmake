list(APPEND TEST_SOURCES windows_test.cpp)
