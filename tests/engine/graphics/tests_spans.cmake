list(APPEND TEST_SOURCES spans_test.cpp)
