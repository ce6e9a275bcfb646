list(APPEND TEST_SOURCES rmgrand_test.cpp)
