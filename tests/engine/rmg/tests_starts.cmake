list(APPEND TEST_SOURCES starts_test.cpp)
