list(APPEND TEST_SOURCES print_test.cpp)
