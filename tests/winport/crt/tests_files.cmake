list(APPEND TEST_SOURCES crt_files_test.cpp)
