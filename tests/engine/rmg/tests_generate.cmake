list(APPEND TEST_SOURCES generate_test.cpp)
