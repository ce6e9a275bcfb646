list(APPEND TEST_SOURCES hold_test.cpp)
