list(APPEND TEST_SOURCES surfaces_test.cpp)
list(APPEND TEST_ONCE_SOURCES surfaces_test.cpp)
