list(APPEND TEST_SOURCES rural_test.cpp)
