list(APPEND TEST_SOURCES scheme_test.cpp)
