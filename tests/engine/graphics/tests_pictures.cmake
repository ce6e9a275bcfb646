list(APPEND TEST_SOURCES pcx_test.cpp)
