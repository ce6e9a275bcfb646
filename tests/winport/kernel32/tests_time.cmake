list(APPEND TEST_SOURCES time_test.cpp)
