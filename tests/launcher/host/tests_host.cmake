list(APPEND TEST_SOURCES host_test.cpp)
