list(APPEND TEST_SOURCES bitfont_test.cpp bittext_test.cpp text_sheet_test.cpp textprint_test.cpp)
list(APPEND TEST_SOURCES shape_test.cpp fading_test.cpp polygon_test.cpp progress_test.cpp)
list(APPEND TEST_ONCE_SOURCES polygon_test.cpp)
