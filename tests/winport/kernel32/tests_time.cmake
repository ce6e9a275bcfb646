list(APPEND TEST_SOURCES time_test.cpp)
list(APPEND TEST_ONCE_SOURCES time_test.cpp)
