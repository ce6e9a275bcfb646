list(APPEND TEST_SOURCES bitfont_test.cpp bittext_test.cpp text_sheet_test.cpp)
