list(APPEND TEST_SOURCES lights_test.cpp)
