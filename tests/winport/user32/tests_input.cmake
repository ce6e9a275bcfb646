list(APPEND TEST_SOURCES input_test.cpp)
