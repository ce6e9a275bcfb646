list(APPEND TEST_SOURCES hold_test.cpp)
list(APPEND TEST_ONCE_SOURCES hold_test.cpp)
