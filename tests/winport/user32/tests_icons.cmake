list(APPEND TEST_SOURCES icons_test.cpp)
