list(APPEND TEST_SOURCES command_line_test.cpp startup_test.cpp surfaces_test.cpp window_test.cpp except_test.cpp)
