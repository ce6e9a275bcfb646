list(APPEND TEST_SOURCES print_test.cpp)
list(APPEND TEST_ONCE_SOURCES print_test.cpp)
