list(APPEND TEST_SOURCES pixelfx_test.cpp)
