list(APPEND TEST_SOURCES colorscheme_test.cpp)
