list(APPEND TEST_SOURCES string_test.cpp)
