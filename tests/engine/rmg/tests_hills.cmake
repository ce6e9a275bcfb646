list(APPEND TEST_SOURCES hills_test.cpp)
