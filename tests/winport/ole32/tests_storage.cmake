list(APPEND TEST_SOURCES storage_test.cpp compound_test.cpp)
list(APPEND TEST_ONCE_SOURCES compound_test.cpp storage_test.cpp)
