list(APPEND TEST_SOURCES host_queries_test.cpp)
