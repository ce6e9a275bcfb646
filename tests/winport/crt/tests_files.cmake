list(APPEND TEST_SOURCES crt_files_test.cpp)
list(APPEND TEST_ONCE_SOURCES crt_files_test.cpp)
