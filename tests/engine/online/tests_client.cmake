list(APPEND TEST_SOURCES profile_test.cpp zonline_test.cpp)
