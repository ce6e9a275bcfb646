list(APPEND TEST_SOURCES handleapi_test.cpp)
