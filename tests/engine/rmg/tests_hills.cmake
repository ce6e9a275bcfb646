list(APPEND TEST_SOURCES hills_test.cpp)
list(APPEND TEST_SOURCES hills_pass_test.cpp)
