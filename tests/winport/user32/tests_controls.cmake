list(APPEND TEST_SOURCES controls_test.cpp)
