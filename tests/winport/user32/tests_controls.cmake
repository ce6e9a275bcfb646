list(APPEND TEST_SOURCES controls_test.cpp)
list(APPEND TEST_ONCE_SOURCES controls_test.cpp)
