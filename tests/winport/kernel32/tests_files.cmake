list(APPEND TEST_SOURCES files_test.cpp)
