list(APPEND TEST_SOURCES files_test.cpp)
list(APPEND TEST_ONCE_SOURCES files_test.cpp)
