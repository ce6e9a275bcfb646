list(APPEND TEST_SOURCES string_test.cpp)
list(APPEND TEST_ONCE_SOURCES string_test.cpp)
