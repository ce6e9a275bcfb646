list(APPEND TEST_SOURCES icons_test.cpp)
list(APPEND TEST_ONCE_SOURCES icons_test.cpp)
