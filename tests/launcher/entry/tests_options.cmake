list(APPEND TEST_SOURCES run_options_test.cpp)
list(APPEND TEST_ONCE_SOURCES run_options_test.cpp)
