list(APPEND TEST_SOURCES handleapi_test.cpp)
list(APPEND TEST_ONCE_SOURCES handleapi_test.cpp)
