list(APPEND TEST_SOURCES picture_test.cpp)
