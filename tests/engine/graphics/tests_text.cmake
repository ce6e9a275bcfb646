list(APPEND TEST_SOURCES bitfont_test.cpp)
