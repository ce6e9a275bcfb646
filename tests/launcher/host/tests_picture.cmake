list(APPEND TEST_SOURCES picture_test.cpp)
list(APPEND TEST_ONCE_SOURCES picture_test.cpp)
