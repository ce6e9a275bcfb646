list(APPEND TEST_SOURCES windows_test.cpp)
list(APPEND TEST_ONCE_SOURCES windows_test.cpp)
