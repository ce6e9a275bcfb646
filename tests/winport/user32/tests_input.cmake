list(APPEND TEST_SOURCES input_test.cpp)
list(APPEND TEST_ONCE_SOURCES input_test.cpp)
