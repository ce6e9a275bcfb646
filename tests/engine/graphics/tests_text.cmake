list(APPEND TEST_SOURCES bitfont_test.cpp bittext_test.cpp)
