list(APPEND TEST_SOURCES paths_test.cpp)
list(APPEND TEST_ONCE_SOURCES paths_test.cpp)
