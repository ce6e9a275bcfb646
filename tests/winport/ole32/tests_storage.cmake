list(APPEND TEST_SOURCES storage_test.cpp compound_test.cpp)
