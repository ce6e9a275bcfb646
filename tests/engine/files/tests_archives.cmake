list(APPEND TEST_SOURCES archives_test.cpp memory_files_test.cpp)
