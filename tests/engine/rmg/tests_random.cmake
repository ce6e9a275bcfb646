list(APPEND TEST_SOURCES rmgrand_test.cpp)
list(APPEND TEST_ONCE_SOURCES rmgrand_test.cpp)
