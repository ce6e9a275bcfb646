list(APPEND TEST_SOURCES typenames_test.cpp)
list(APPEND TEST_ONCE_SOURCES typenames_test.cpp)
