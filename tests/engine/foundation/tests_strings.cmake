list(APPEND TEST_SOURCES strtable_test.cpp version_test.cpp counter_test.cpp)
