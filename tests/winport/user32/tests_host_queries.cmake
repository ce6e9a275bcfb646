list(APPEND TEST_SOURCES host_queries_test.cpp)
list(APPEND TEST_ONCE_SOURCES host_queries_test.cpp)
